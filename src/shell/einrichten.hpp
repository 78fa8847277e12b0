#pragma once

#include "system/ergebnis.hpp"

namespace qv::shell {

class Anwendung;

// The one-time setup step; an error ends the program with the setup-failure report.
Status einrichten(Anwendung& app);

}  // namespace qv::shell
