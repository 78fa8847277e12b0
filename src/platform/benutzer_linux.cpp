#include "platform/benutzer.hpp"

#include <unistd.h>

namespace qv::plattform {

std::string benutzerkennung() { return std::to_string(::getuid()); }

}  // namespace qv::plattform
