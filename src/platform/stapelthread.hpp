#pragma once

#include <functional>

#include "system/ergebnis.hpp"

namespace qv::platform {

// The name the thread carries, so debuggers and process listings tell it from the others.
inline constexpr char kStapelThreadName[] = "qv-kontext";

// Runs `arbeit` on a thread of its own named kStapelThreadName, with an 8 MiB stack, and waits for
// it. The errors are "unable to create thread with 8MiB stack: …" and "failed to join on thread: …".
Status auf_eigenem_thread(const std::function<void()>& arbeit);

}  // namespace qv::platform
