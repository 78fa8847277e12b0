#pragma once

#include "system/ergebnis.hpp"

namespace qv {

// The operating system's start-at-logon registration of this program.
class Autostart {
public:
    virtual ~Autostart() = default;
    virtual Ergebnis<bool> ist_aktiv() = 0;
    virtual Status aktivieren() = 0;
    virtual Status deaktivieren() = 0;
};

// Brings the registration in line with `gewuenscht`. A known answer switches only when it differs;
// when the question fails the answer is taken as "off" (so only a wish for "on" switches).
// A failed switch returns the facility's text.
Status autostart_abgleichen(Autostart& einrichtung, bool gewuenscht);

}  // namespace qv
