#pragma once

class QCoreApplication;

namespace qv::shell {

// Installs Qt's German texts built into the program and makes German the default locale, which
// the web engine takes when it starts; every text a user sees is German, whatever the system's
// language. Must run before the engine starts.
void uebersetzungen_laden(QCoreApplication& app);

}  // namespace qv::shell
