/*
 * Checks that software renderers are recognised from the renderer text regardless of letter case.
 * Hardware names that merely mention LLVM are not recognised, and neither is the empty string.
 */
#include "core/grafik.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SoftwareRasterisierer, WirdAmRendererTextErkannt) {
    struct Fall {
        const char* renderer;
        bool software;
    };
    const Fall faelle[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"SwiftShader Device (Subzero)", true},
        {"Mesa GLX Software Rasterizer", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const Fall& f : faelle) EXPECT_EQ(qv::ist_software_rasterisierer(f.renderer), f.software) << f.renderer;
}

}  // namespace
