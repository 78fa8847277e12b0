/*
 * The real user id in decimal, for example "1000".
 */
#include "platform/benutzer.hpp"

#include <unistd.h>

namespace qv::platform {

std::string benutzerkennung() { return std::to_string(::getuid()); }

}  // namespace qv::platform
