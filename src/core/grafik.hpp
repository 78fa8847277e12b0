#pragma once

#include <string_view>

namespace qv {

// True when an OpenGL renderer string names a software rasteriser (llvmpipe, softpipe, SwiftShader,
// the generic software rasterizer), in any letter case.
bool ist_software_rasterisierer(std::string_view renderer);

}  // namespace qv
