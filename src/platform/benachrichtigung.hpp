#pragma once

#include <memory>

#include "core/benachrichtigung.hpp"

namespace qv::plattform {

// The desktop's notification facility. Safe to use from one thread other than the GUI thread.
std::unique_ptr<Benachrichtiger> benachrichtiger_erzeugen();

}  // namespace qv::plattform
