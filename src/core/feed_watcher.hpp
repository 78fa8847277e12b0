#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "core/benachrichtigung.hpp"
#include "core/feed.hpp"
#include "core/http_klient.hpp"

namespace qv {

struct NichtGeaendert {};
using FeedAbruf = std::variant<NichtGeaendert, Feed, Fehler>;

// One conditional GET of the feed; `etag` is the stored ETag, replaced on every 2xx answer.
FeedAbruf feed_abrufen(HttpKlient& klient, const std::string& url, std::optional<std::string>& etag);

// The seconds between two cycles: `poll_sekunden` limited to 30..3600.
std::uint64_t feed_wartezeit(std::uint64_t poll_sekunden);

// What the watcher reaches outside itself; tests put fakes in.
struct FeedUmgebung {
    Benachrichtiger& benachrichtiger;
    // The path of app_status.json, asked anew before every read and write; nothing when the
    // configuration folder cannot be resolved.
    std::function<std::optional<std::filesystem::path>()> status_pfad;
    // Sleeps between cycles; false ends the watcher.
    std::function<bool(std::chrono::seconds)> warten;
    std::ostream& fehler;
};

// The state a cycle carries to the next.
struct FeedZustand {
    std::string url;
    std::optional<std::string> etag;
};

// Fetch, and announce a newest entry that the status file does not record.
void feed_zyklus(HttpKlient& klient, FeedZustand& zustand, FeedUmgebung& umgebung);

// The watcher's client: a total time-out of 10 s per request, at most 10 redirects in a row.
HttpOptionen feed_klient_optionen();

// The watcher's body: the first fetch at once, then one cycle after every wait. Returns when the
// client cannot be created or a wait is stopped.
void feed_ueberwachen(const std::string& basis, std::uint64_t poll_sekunden, FeedUmgebung& umgebung,
                      const HttpOptionen& optionen = feed_klient_optionen());

}  // namespace qv
