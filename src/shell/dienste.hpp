#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace qv::shell {

class Anwendung;

// The exit status of every fatal end of the program.
inline constexpr int kFatal = 101;

// Starts `arbeit` on a detached thread of its own. A thread that cannot be created ends the
// program with one line on standard error and kFatal.
void dienst_thread_starten(std::function<void()> arbeit);

// The setup step starts each background service through one of these, in this order. Each
// returns at once; the service runs for the life of the process and is never waited for.

// In local mode only.
void lokalen_server_starten(const std::filesystem::path& ordner, std::uint16_t port);
void feed_watcher_starten(Anwendung& app, const std::string& basis, std::uint64_t poll_sekunden);
void update_pruefung_starten(Anwendung& app, const std::string& basis);

}  // namespace qv::shell
