// PDF pages drawn by poppler, on one worker thread per open document: a poppler document is not
// for concurrent use.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/pdf.h"

namespace orv {

struct PopplerPdfOptions {
  // A page is drawn no larger than this: a document from the server chooses its page sizes.
  int maxPixels = 8 * 1024 * 1024;
  int maxSide = 8192;
};

// The pages asked for and not yet drawn, over every document of a renderer.
struct PdfDrawings {
  std::mutex mutex;
  std::condition_variable changed;
  int pending = 0;
};

class PopplerPdfRenderer : public PdfRenderer {
 public:
  explicit PopplerPdfRenderer(PopplerPdfOptions options = {}) : options_(options) {}
  std::unique_ptr<PdfDocument> Open(const std::string& path, std::string* error) override;
  // Waits up to `timeout` for the pages being drawn. Headless runs settle each frame so that a
  // page asked for is shown a frame later whatever the machine's speed, as their transfers are.
  void Settle(std::chrono::milliseconds timeout);

 private:
  PopplerPdfOptions options_;
  std::shared_ptr<PdfDrawings> drawings_ = std::make_shared<PdfDrawings>();
};

}  // namespace orv
