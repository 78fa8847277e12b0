#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/strikt_json.hpp"
#include "system/ergebnis.hpp"

namespace qv {

// The fields of a feed entry that the watcher reads; every other key is skipped.
struct FeedEintrag {
    std::string edition;
    std::string datei;
    std::optional<std::string> schlagzeile;
    std::optional<std::string> datum_text;

    bool operator==(const FeedEintrag&) const = default;
};

// The feed document as far as the watcher reads it: only the newest entry.
struct Feed {
    std::optional<FeedEintrag> neuestes;

    bool operator==(const Feed&) const = default;
};

// The status file: the `datei` of the last announced entry.
struct AppStatus {
    std::optional<std::string> letzte_datei;

    bool operator==(const AppStatus&) const = default;
};

// Nesting limit of the feed and status readers (the settings reader has none).
inline constexpr std::size_t kFeedMaxTiefe = 128;

// The field `neuestes` of a feed: an entry, or null for none.
strikt::Feld feed_eintrag_lesen(std::optional<FeedEintrag>& ziel);

// Strict readers: exact types, duplicate fields refused, array forms with exactly one element per
// field, at most 128 nesting levels, no byte-order mark, nothing but whitespace after the value.
Ergebnis<Feed> feed_lesen(std::string_view text);
Ergebnis<AppStatus> app_status_lesen(std::string_view text);

// The status file's bytes for an announced `datei`, as the watcher writes it.
std::string app_status_text(std::string_view letzte_datei);

// The notification for an entry.
std::string_view ankuendigung_titel(std::string_view edition);
std::string ankuendigung_text(const FeedEintrag& eintrag);

}  // namespace qv
