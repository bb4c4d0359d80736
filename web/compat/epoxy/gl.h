#pragma once
// Web build: the GL entry points are WebGL2's, through emscripten's OpenGL ES 3.0 headers. The two
// questions the renderer asks the loader have fixed answers there.
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() {
    return false;
}
inline int epoxy_gl_version() {
    return 30;
}
