#pragma once

namespace qv::shell {

// Where the system offers only software OpenGL (or none), the window's scene graph draws with the
// software backend: every frame through emulated OpenGL costs far more than painting it directly.
// A real GPU keeps the hardware path. Call after the application object exists, before any window.
void szenengraph_waehlen();

}  // namespace qv::shell
