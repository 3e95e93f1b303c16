// Resident memory of the headless app drawing every frame offscreen (--render), over 10 000 frames
// of the main menu and of a built-in tour: what it holds after a settling run of frames against what
// it holds 10 000 frames later. Beside it, the plain library on the same kind of context: an EGL
// context clearing a framebuffer of the same size 10 000 times, flushed each frame as a swap
// would, which is the least any drawing loop can hold. Each app run is a process of its
// own; its memory is read from /proc when the script prints its markers. Exits 1 when the app grows
// by more than the limit in either run.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_scenes.h"
#include "bench_support.h"
#include "offscreen_stage.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 10000, kSettle = 600, kWidth = 1080, kHeight = 1920;
constexpr double kLimitMb = 8;

// VmRSS of another process in MB; -1 when it is gone.
double ResidentMb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return -1;
}

struct Growth {
  double settled = -1, end = -1;
};

// Runs the app on `steps` (the script up to the screen to hold), then kSettle and kFrames frames,
// each followed by a marker line; the memory is read as each marker arrives.
Growth AppGrowth(const fs::path& folder, const std::string& name, const std::string& steps) {
  fs::path script = folder / (name + ".txt");
  std::ofstream(script) << steps << "frames " << kSettle << "\nprint VirtualTourManager.targetNoVirtual\nframes "
                        << kFrames << "\nprint VirtualTourManager.targetNoVirtual\n";
  int out[2];
  if (::pipe(out) != 0) orv::bench::Fail("no pipe");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::chdir(ORVANTA_SOURCE_DIR);
    std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    ::execl(ORVANTA_PROGRAM, ORVANTA_PROGRAM, "--headless", "--render", "--screen", size.c_str(), "--data-dir",
            (folder / "data").c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  Growth g;
  FILE* lines = ::fdopen(out[0], "r");
  char line[512];
  while (std::fgets(line, sizeof line, lines))
    if (std::string(line).rfind("VirtualTourManager.targetNoVirtual", 0) == 0)
      (g.settled < 0 ? g.settled : g.end) = ResidentMb(pid);
  std::fclose(lines);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) orv::bench::Fail("the app's " + name + " run failed");
  return g;
}

// The plain loop, in this process: the same frame size, a clear and a flush a frame.
Growth PlainGrowth() {
  auto context = orv::bench::OpenOffscreenContext();
  orv::RenderTarget target(kWidth, kHeight);
  auto frame = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
  };
  Growth g;
  for (int i = 0; i < kSettle; ++i) frame();
  glFinish();
  g.settled = double(orv::bench::StatusKb("VmRSS")) / 1024;
  for (int i = 0; i < kFrames; ++i) frame();
  glFinish();
  g.end = double(orv::bench::StatusKb("VmRSS")) / 1024;
  return g;
}

}  // namespace

int main() {
  fs::path folder = fs::temp_directory_path() / ("draw-memory-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string opened = "wait 1.2\nclick OpeningApp.Button\n";
  Growth menu = AppGrowth(folder, "menu", opened);
  Growth tour = AppGrowth(folder, "tour", opened + "frames 10\ncall VirtualTourManager.ButtonSelectVirtualTour(0)\n");
  Growth plain = PlainGrowth();
  fs::remove_all(folder);

  std::printf("resident memory drawing %dx%d offscreen, MB: after %d frames, %d frames later, growth\n", kWidth,
              kHeight, kSettle, kFrames);
  bool ok = true;
  for (auto [name, g] : {std::pair{"app, main menu", menu}, {"app, tour", tour}, {"plain clear and flush", plain}}) {
    double growth = g.end - g.settled;
    std::printf("  %-22s %8.1f %8.1f %8.1f\n", name, g.settled, g.end, growth);
    if (std::string(name).rfind("app", 0) == 0) ok = ok && g.settled > 0 && g.end > 0 && growth <= kLimitMb;
  }
  std::printf("growth over %d frames drawn: menu %.1f MB, tour %.1f MB (target at most %.0f MB): %s\n", kFrames,
              menu.end - menu.settled, tour.end - tour.settled, kLimitMb, ok ? "met" : "NOT met");
  return ok ? 0 : 1;
}
