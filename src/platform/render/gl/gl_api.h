#pragma once
// The OpenGL entry points the renderer draws with. On the desktop libepoxy loads them from
// whichever driver made the context (desktop OpenGL or ES); in the browser they are WebGL 2,
// which is OpenGL ES 3.0, linked straight in, and the questions the renderer asks libepoxy have
// fixed answers there.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() {
  return false;
}
/// Major times ten plus minor, as libepoxy counts.
inline int epoxy_gl_version() {
  return 30;
}
/// The extensions the renderer asks about are desktop OpenGL's; WebGL has none of them.
inline bool epoxy_has_gl_extension(const char* /*name*/) {
  return false;
}
#else
#include <epoxy/gl.h>
#endif
