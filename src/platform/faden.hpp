#pragma once

#include <cstddef>
#include <functional>

#include "core/ergebnis.hpp"

namespace qv::plattform {

// Runs `arbeit` on a new named thread whose stack is `stapel` bytes (reserved, not committed) and
// waits for it. The error texts are the fatal reports of the start-up.
Status auf_eigenem_faden(std::size_t stapel, const char* name, std::function<void()> arbeit);

}  // namespace qv::plattform
