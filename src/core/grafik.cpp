/*
 * Lowercases an OpenGL renderer string and reports whether any of four known software-rasteriser
 * names occurs anywhere inside it.
 */
#include "core/grafik.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace qv {

bool ist_software_rasterisierer(std::string_view renderer) {
    std::string klein(renderer);
    std::transform(klein.begin(), klein.end(), klein.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<std::string_view, 4> kNamen{"llvmpipe", "softpipe", "swiftshader", "software rasterizer"};
    // This is a substring match, so "LLVMpipe (LLVM, 256 bits)" lowercases to a string containing
    // "llvmpipe" and counts.
    return std::any_of(kNamen.begin(), kNamen.end(),
                       [&](std::string_view name) { return klein.find(name) != std::string::npos; });
}

}  // namespace qv
