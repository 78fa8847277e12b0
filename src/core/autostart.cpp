/*
 * Brings the autostart registration to the wished state, switching only when the known state
 * differs.
 */
#include "core/autostart.hpp"

namespace qv {

Status autostart_abgleichen(Autostart& einrichtung, bool gewuenscht) {
    Ergebnis<bool> aktiv = einrichtung.ist_aktiv();
    bool ist = aktiv.ok() ? aktiv.wert() : false;
    if (ist == gewuenscht) return Status::erfolg();
    return gewuenscht ? einrichtung.aktivieren() : einrichtung.deaktivieren();
}

}  // namespace qv
