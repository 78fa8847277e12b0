#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qv {

// One file of the page folder as built into the program: its key ("/index.html"), its Brotli
// bytes and its plain size.
struct AssetEintrag {
    std::string_view schluessel;
    std::span<const unsigned char> komprimiert;
    std::size_t groesse;
};

// The table in key order (generated at build time from ui/).
std::span<const AssetEintrag> asset_tabelle();

// The SHA-256 of each page script in content-security-policy source form ('sha256-…'), in key
// order. Carried for a policy; none is configured, so nothing reads them at run time.
std::span<const std::string_view> asset_skript_hashes();

// The plain bytes for an exact key, decompressed anew at every call; nothing when no file has it.
std::optional<std::string> asset_suchen(std::string_view schluessel);

struct AssetAntwort {
    std::string schluessel;  // the key that answered; empty when not even the document exists
    std::string inhalt;
    std::string inhaltstyp;
};

// Serves a request path of the app's own origin: one trailing "/" off, percent-decoded, leading
// "/" off ("" is "index.html"); then the path, path + ".html", path + "/index.html", and finally
// "index.html", so any path that names no file gets the document.
AssetAntwort asset_liefern(std::string_view anfragepfad);

// Content type by the file's name, and for a name without a known kind by its first bytes.
std::string asset_inhaltstyp(std::string_view schluessel, std::string_view inhalt);

}  // namespace qv
