#pragma once

#include <string>

namespace qv::platform {

// A short text that tells this user apart from others on the machine (names per-user channels).
std::string benutzerkennung();

}  // namespace qv::platform
