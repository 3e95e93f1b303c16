/*
 * Opens PDF documents and draws their pages into textures in the background. Open measures the
 * pages once; RenderPage then settles a texture's size, queues a job and returns the texture at
 * once, while the document's worker fills in the pixels and completes the future. One mutex guards
 * a document's queue and stop flag, another the count of unfinished pages that all documents of a
 * renderer share and Settle waits on. Each queued job must reach Finish exactly once, or that
 * count never comes back to zero.
 */
#include "backends/linux/poppler_pdf.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/texture_work.h"

namespace orv {
namespace {

// The sizes are in points with the page's orientation applied. They may cover fewer pages than the
// document has, and their number is the page count callers see.
struct Pages {
  std::unique_ptr<poppler::document> document;
  std::vector<Vec2> sizes;
};

// Poppler's ARGB32 is B, G, R, A in memory; the page is opaque on white paper.
void CopyPixels(const poppler::image& image, Texture& texture) {
  // Only the area both have is copied, so an image of another size than the texture cannot overrun
  // either buffer; what it does not cover stays white.
  const int width = std::min(image.width(), texture.width);
  const int height = std::min(image.height(), texture.height);
  texture.pixels.assign(size_t(texture.width) * size_t(texture.height) * 4, 255);
  for (int y = 0; y < height; ++y) {
    // Rows are found through bytes_per_row, as an image row may be longer than its pixels.
    const auto* in = reinterpret_cast<const uint8_t*>(image.const_data()) + size_t(y) * size_t(image.bytes_per_row());
    uint8_t* out = texture.pixels.data() + size_t(y) * size_t(texture.width) * 4;
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
      // Red and blue change places; alpha keeps the 255 of the fill above.
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
}

// One worker draws the document's pages in the order asked; it ends with the document, which
// waits for the page being drawn and hands blank paper to those not begun.
class PopplerDocument : public PdfDocument {
 public:
  PopplerDocument(std::unique_ptr<Pages> pages, PopplerPdfOptions options, std::shared_ptr<PdfDrawings> drawings)
      : pages_(std::move(pages)), options_(options), drawings_(std::move(drawings)), worker_([this] { Work(); }) {}
  ~PopplerDocument() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    // The flag was set under the lock, so the worker cannot miss it between testing its condition
    // and going to sleep.
    wake_.notify_one();
    worker_.join();
    // The worker has ended, so the queue needs no lock. Finishing the jobs left over releases
    // those who wait for their textures and brings the shared count down.
    for (Job& job : jobs_) Finish(job, false);
  }

  int PageCount() const override { return int(pages_->sizes.size()); }
  Vec2 PageSize(int page) const override {
    return page >= 0 && page < PageCount() ? pages_->sizes[size_t(page)] : Vec2{};
  }

  std::shared_ptr<Texture> RenderPage(int page, int widthPixels) override {
    if (page < 0 || page >= PageCount() || widthPixels < 1) return nullptr;
    const Vec2 points = pages_->sizes[size_t(page)];
    // The width is limited first, then the height, then the area, each time keeping the page's
    // proportions. A page of 600 by 900 points asked for at 8000 pixels would be 12000 high; the
    // side limit of 8192 makes it 5461 by 8192, and the area limit of 8388608 scales both sides by
    // the square root of 0.1875, giving 2364 by 3547.
    double width = std::min<double>(widthPixels, options_.maxSide);
    double height = width * points.y / points.x;
    if (height > options_.maxSide) {
      width *= options_.maxSide / height;
      height = options_.maxSide;
    }
    if (width * height > options_.maxPixels) {
      const double shrink = std::sqrt(options_.maxPixels / (width * height));
      width *= shrink;
      height *= shrink;
    }
    Job job{page, std::make_shared<Texture>(), {}};
    job.texture->name = "PdfPage" + std::to_string(page + 1);
    // A very flat page can come to less than one pixel: 10000 by 1 points at width 100 gives a
    // height of 0.01, which is raised to 1.
    job.texture->width = std::max(1, int(width));
    job.texture->height = std::max(1, int(height));
    job.texture->decoding = std::make_shared<TextureWork>(job.drawn.get_future().share());
    // Kept apart because the job is moved into the queue, after which the worker may already have
    // finished it.
    std::shared_ptr<Texture> texture = job.texture;
    {
      std::lock_guard lock(drawings_->mutex);
      // Counted before the job is queued; otherwise the worker could finish it first and take the
      // count below zero.
      ++drawings_->pending;
    }
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return texture;
  }

 private:
  struct Job {
    int page;
    std::shared_ptr<Texture> texture;
    std::promise<void> drawn;
  };

  // Blank paper when the page could not be drawn.
  void Finish(Job& job, bool drawn) {
    if (!drawn) job.texture->pixels.assign(size_t(job.texture->width) * size_t(job.texture->height) * 4, 255);
    // The pixels must be complete by now, as this lets waiting readers in. The count goes down
    // only afterwards, so a count of zero means that the textures are ready.
    job.drawn.set_value();
    {
      std::lock_guard lock(drawings_->mutex);
      --drawings_->pending;
    }
    drawings_->changed.notify_all();
  }

  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Stopping comes before queued jobs, so closing waits for one page at most; the destructor
        // finishes the rest.
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Drawn without the lock, so that RenderPage can queue further pages meanwhile.
      Draw(job);
    }
  }

  void Draw(Job& job) {
    Texture& texture = *job.texture;
    // A point is 1/72 inch: a page 612 points wide on a texture of 1224 pixels is drawn at 144
    // dpi. Open admits no width below 1, so the division is sound.
    const double dpi = 72.0 * texture.width / pages_->sizes[size_t(job.page)].x;
    std::unique_ptr<poppler::page> p(pages_->document->create_page(job.page));
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing);
    renderer.set_paper_color(0xFFFFFFFF);
    poppler::image image;
    if (p) image = renderer.render_page(p.get(), dpi, dpi, 0, 0, texture.width, texture.height);
    if (image.is_valid()) CopyPixels(image, texture);
    Finish(job, image.is_valid());
  }

  std::unique_ptr<Pages> pages_;
  PopplerPdfOptions options_;
  // Shared with the renderer, so the count outlives whichever of the two goes first.
  std::shared_ptr<PdfDrawings> drawings_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  // Declared last because the thread starts in the constructor and uses the members above at once.
  std::thread worker_;
};

}  // namespace

std::unique_ptr<PdfDocument> PopplerPdfRenderer::Open(const std::string& path, std::string* error) {
  auto pages = std::make_unique<Pages>();
  pages->document.reset(poppler::document::load_from_file(path));
  if (!pages->document) {
    *error = "Pdf: " + path + " does not open as a PDF document";
    return nullptr;
  }
  if (pages->document->is_locked()) {
    *error = "Pdf: " + path + " is locked";
    return nullptr;
  }
  const int count = pages->document->pages();
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<poppler::page> page(pages->document->create_page(i));
    // Ending here rather than skipping the page keeps each index in sizes equal to poppler's page
    // index.
    if (!page) break;
    poppler::rectf box = page->page_rect();
    Vec2 size{float(box.width()), float(box.height())};
    if (page->orientation() == poppler::page::landscape || page->orientation() == poppler::page::seascape)
      std::swap(size.x, size.y);
    // A page without a usable size cannot be fitted; the document ends before it.
    if (!(size.x >= 1 && size.y >= 1 && size.x < 1e5f && size.y < 1e5f)) break;
    pages->sizes.push_back(size);
  }
  if (pages->sizes.empty()) {
    *error = "Pdf: " + path + " has no page to show";
    return nullptr;
  }
  return std::make_unique<PopplerDocument>(std::move(pages), options_, drawings_);
}

}  // namespace orv

namespace orv {

// Returns at the timeout as well, without saying whether pages are still pending. The wait gives
// up the lock, so workers can lower the count meanwhile.
void PopplerPdfRenderer::Settle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(drawings_->mutex);
  drawings_->changed.wait_for(lock, timeout, [this] { return drawings_->pending == 0; });
}

}  // namespace orv
