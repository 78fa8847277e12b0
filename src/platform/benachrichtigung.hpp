#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/benachrichtigung.hpp"

namespace qv::platform {

// A message at the shell's tray icon, for a system whose notifications go that way. It is called
// on the caller's thread and hands the message to the GUI thread itself; it fails when there is
// no tray icon to show it at.
using TrayMeldung = std::function<Status(const std::string& titel, const std::string& text)>;

// The desktop's notification facility. Safe to use from one thread other than the GUI thread.
// Linux talks to the desktop's notification service and never uses `tray_meldung`; Windows
// shows the notification as the tray icon's message.
std::unique_ptr<Benachrichtiger> benachrichtiger_erzeugen(TrayMeldung tray_meldung);

}  // namespace qv::platform
