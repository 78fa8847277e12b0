#include "core/autostart.hpp"

namespace qv {

Status autostart_abgleichen(Autostart& facility, bool gewuenscht) {
    Ergebnis<bool> aktiv = facility.ist_aktiv();
    bool ist = aktiv.ok() ? aktiv.wert() : false;
    if (ist == gewuenscht) return Status::erfolg();
    return gewuenscht ? facility.aktivieren() : facility.deaktivieren();
}

}  // namespace qv
