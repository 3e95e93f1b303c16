// An OpenGL context without a window or X server: EGL on Mesa's surfaceless platform, desktop
// OpenGL 3.3 core when available, else OpenGL ES 3. It has no default framebuffer: draw into a
// RenderTarget. One thread, made current when created.
#pragma once

#include <memory>
#include <string>

namespace orv {

class OffscreenContext {
 public:
  // Fails with a message when EGL, the surfaceless platform or both APIs are missing.
  static std::unique_ptr<OffscreenContext> Create(std::string* error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  void MakeCurrent();
  const std::string& Description() const { return description_; }  // "OpenGL 4.5 (Core Profile) ..."

 private:
  OffscreenContext() = default;
  void* context_ = nullptr;
  std::string description_;
};

}  // namespace orv
