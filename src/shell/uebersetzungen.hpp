#pragma once

class QCoreApplication;

namespace qv::shell {

// Installs Qt's German texts built into the program; every text a user sees is German, whatever
// the system's language.
void uebersetzungen_laden(QCoreApplication& app);

}  // namespace qv::shell
