/*
 * Starts EGL with no window system and makes a context on it, trying desktop OpenGL 3.3 core first
 * and OpenGL ES 3 second. The display lives in a static inside SurfacelessDisplay and is shared by
 * all the objects, while each object owns just its context. Creating, making current and
 * destroying all fetch the display through that function. A context from TryContext is already
 * current, which Create relies on when it reads the description.
 */
#include "render/offscreen_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace orv {
namespace {

// One display for the whole process, never terminated: terminating it unloads the driver, and
// LeakSanitizer then reports the driver's lasting allocations with no code to name.
EGLDisplay SurfacelessDisplay(std::string* error) {
  static EGLDisplay display = EGL_NO_DISPLAY;
  // Only a display that has started is stored, so after a failure the next call tries again from
  // the beginning.
  if (display != EGL_NO_DISPLAY) return display;
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    *error = "Render: EGL has no platform displays";
    return EGL_NO_DISPLAY;
  }
  EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
    *error = "Render: EGL's surfaceless platform does not start";
    return EGL_NO_DISPLAY;
  }
  display = d;
  return display;
}

EGLContext TryContext(EGLDisplay display, EGLenum api, EGLint renderable, const EGLint* attributes) {
  // EGL_SURFACE_TYPE defaults to window configs, which a platform without windows need not offer,
  // so pbuffer configs are asked for.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // The bound API decides which kind of context eglCreateContext makes, so it is set before each
  // try. eglChooseConfig also succeeds when nothing matches, hence the check of the count.
  if (!eglBindAPI(api) || !eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
    return EGL_NO_CONTEXT;
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return EGL_NO_CONTEXT;
  // A context that cannot be current without surfaces is of no use here; it is destroyed so that
  // the next try leaves nothing behind.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    eglDestroyContext(display, context);
    return EGL_NO_CONTEXT;
  }
  return context;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string* error) {
  EGLDisplay display = SurfacelessDisplay(error);
  if (display == EGL_NO_DISPLAY) return nullptr;
  const EGLint desktop[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  const EGLint es[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  EGLContext context = TryContext(display, EGL_OPENGL_API, EGL_OPENGL_BIT, desktop);
  if (context == EGL_NO_CONTEXT) context = TryContext(display, EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, es);
  if (context == EGL_NO_CONTEXT) {
    *error = "Render: EGL makes neither an OpenGL 3.3 nor an OpenGL ES 3 context";
    return nullptr;
  }
  std::unique_ptr<OffscreenContext> result(new OffscreenContext);
  result->context_ = context;
  // glGetString needs a current context.
  result->description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + ", " +
                         reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return result;
}

OffscreenContext::~OffscreenContext() {
  std::string ignored;
  EGLDisplay display = SurfacelessDisplay(&ignored);
  // EGL puts off destroying a context while it is current, so it is released first.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, static_cast<EGLContext>(context_));
}

void OffscreenContext::MakeCurrent() {
  std::string ignored;
  eglMakeCurrent(SurfacelessDisplay(&ignored), EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
}

}  // namespace orv
