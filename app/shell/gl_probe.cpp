/*
 * Makes a throwaway OpenGL ES 2 context on a 1 by 1 off-screen surface and copies out its
 * GL_RENDERER text; a failure at any step gives an empty string. Each handle goes into an
 * EglSession as soon as it is made, so an early return releases just what exists by then.
 */
#include "shell/gl_probe.hpp"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace quillon::shell {

namespace {

// Everything the probe made, released in reverse order whatever step failed.
struct EglSession {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  EglSession() = default;
  EglSession(const EglSession&) = delete;
  EglSession& operator=(const EglSession&) = delete;
  ~EglSession() {
    if (display == EGL_NO_DISPLAY) return;
    // Unbinding comes first because EGL puts off destroying a context or surface that is still
    // current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
  }
};

}  // namespace

std::string probe_gl_renderer() {
  EglSession egl;
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) return {};
  // Stored only after eglInitialize succeeded, so the destructor never terminates a display that
  // was not initialised here.
  egl.display = display;
  if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) return {};
  const EGLint config_attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                      EGL_OPENGL_ES2_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // eglChooseConfig also returns EGL_TRUE when nothing matches, so the count is checked too.
  if (eglChooseConfig(display, config_attributes, &config, 1, &configs) != EGL_TRUE ||
      configs < 1) {
    return {};
  }
  const EGLint context_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  egl.context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attributes);
  if (egl.context == EGL_NO_CONTEXT) return {};
  const EGLint surface_attributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
  egl.surface = eglCreatePbufferSurface(display, config, surface_attributes);
  if (egl.surface == EGL_NO_SURFACE) return {};
  if (eglMakeCurrent(display, egl.surface, egl.surface, egl.context) != EGL_TRUE) return {};
  // The text belongs to GL, so it is copied into the result before egl tears the context down.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return renderer != nullptr ? std::string(renderer) : std::string();
}

}  // namespace quillon::shell
