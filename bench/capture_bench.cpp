// Screenshot of a 1080 x 1920 frame, offscreen: the app's path (the framebuffer capture the
// screenshot saver reads, then the image codecs' JPEG encoder) against the plain library on
// the same frame in the same run (glReadPixels into one buffer, tjCompress2 from RGBX with the
// bottom-up flag). Both encode at the same quality and subsampling. Alternates the two, prints
// each median, their ratio and the target; exits 1 when the ratio is above it.
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backends/linux/linux_image_codecs.h"
#include "bench_scenes.h"
#include "offscreen_stage.h"
#include "render/framebuffer_capture.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920, kRounds = 31;
constexpr double kTarget = 1.2;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The plain library's way; the size of the JPEG, 0 on failure.
unsigned long PlainCapture(tjhandle tj, GLuint framebuffer, std::vector<unsigned char>& pixels) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  int failed = tjCompress2(tj, pixels.data(), kWidth, 0, kHeight, TJPF_RGBX, &jpeg, &size, TJSAMP_420,
                           orv::ImageCodecs::kDefaultJpegQuality, TJFLAG_BOTTOMUP);
  tjFree(jpeg);
  return failed ? 0 : size;
}

}  // namespace

int main() {
  auto context = orv::bench::OpenOffscreenContext();
  orv::bench::OffscreenStage stage(kWidth, kHeight, [] { orv::bench::BuildTourFrame(4096, 2048); });
  stage.Frame();
  const orv::RenderTarget& target = stage.Target();

  orv::FramebufferCapture capture;
  capture.SetSource(target.Framebuffer(), kWidth, kHeight);
  orv::LinuxImageCodecs codecs;
  tjhandle tj = tjInitCompress();
  std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4);
  std::vector<double> app, plain;
  size_t appBytes = 0, plainBytes = 0;
  for (int i = 0; i < kRounds; ++i) {
    auto start = Clock::now();
    plainBytes = PlainCapture(tj, target.Framebuffer(), pixels);
    plain.push_back(Milliseconds(Clock::now() - start));

    start = Clock::now();
    orv::CaptureResult shot = capture.ReadScreen(0, 0, kWidth, kHeight);
    orv::EncodeResult jpeg = codecs.EncodeJpeg(shot.image);
    app.push_back(Milliseconds(Clock::now() - start));
    if (!shot.error.empty() || !jpeg.error.empty() || plainBytes == 0)
      orv::bench::Fail("a capture failed: " + shot.error + jpeg.error);
    appBytes = jpeg.bytes.size();
  }
  tjDestroy(tj);
  double a = orv::bench::Median(app), p = orv::bench::Median(plain);
  std::printf("%s\n", context->Description().c_str());
  std::printf("screenshot %dx%d, median of %d: app %.2f ms (%zu bytes)  glReadPixels+tjCompress2 %.2f ms (%zu bytes)  "
              "ratio %.3f (target %.2f)\n",
              kWidth, kHeight, kRounds, a, appBytes, p, plainBytes, a / p, kTarget);
  return a / p <= kTarget ? 0 : 1;
}
