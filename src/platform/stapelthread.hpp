#pragma once

#include <functional>

#include "core/ergebnis.hpp"

namespace qv::platform {

// Runs `arbeit` on a thread of its own with an 8 MiB stack and waits for it. The errors are
// "unable to create thread with 8MiB stack: …" and "failed to join on thread: …".
Status auf_eigenem_thread(const std::function<void()>& arbeit);

}  // namespace qv::platform
