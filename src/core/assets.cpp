/*
 * Serves the page files built into the program. Entries are found in the generated table by key
 * and Brotli-decompressed into a buffer of the recorded plain size. asset_liefern first normalises
 * a request path, then tries candidate keys through asset_suchen, and names a content type by file
 * extension or, failing that, by the leading bytes. Nothing is cached, so every lookup
 * decompresses again.
 */
#include "core/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace qv {
namespace {

int hexwert(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%xx" becomes its byte; a "%" without two hex digits stays as it is.
std::string prozent_dekodieren(std::string_view s) {
    std::string aus;
    aus.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Two more characters are needed: "%41" decodes, while a trailing "%4" is copied
        // unchanged.
        if (s[i] == '%' && i + 2 < s.size()) {
            int hoch = hexwert(s[i + 1]);
            int tief = hexwert(s[i + 2]);
            if (hoch >= 0 && tief >= 0) {
                // For example, "%2F" gives 2 * 16 + 15 = 47, which is "/".
                aus.push_back(static_cast<char>(hoch * 16 + tief));
                i += 2;
                continue;
            }
        }
        aus.push_back(s[i]);
    }
    return aus;
}

// A linear search over the table; the first entry with an equal key wins.
const AssetEintrag* finden(std::string_view schluessel) {
    auto tabelle = asset_tabelle();
    auto it =
        std::find_if(tabelle.begin(), tabelle.end(), [&](const AssetEintrag& e) { return e.schluessel == schluessel; });
    return it == tabelle.end() ? nullptr : &*it;
}

std::optional<std::string> entpacken(const AssetEintrag& e) {
    // The buffer is exactly the recorded size, so a larger result makes the decoder fail; a
    // shorter one is refused below, and any result other than groesse bytes gives nothing.
    std::string plain(e.groesse, '\0');
    std::size_t laenge = plain.size();
    auto r = BrotliDecoderDecompress(e.komprimiert.size(), e.komprimiert.data(), &laenge,
                                     reinterpret_cast<std::uint8_t*>(plain.data()));
    if (r != BROTLI_DECODER_RESULT_SUCCESS || laenge != e.groesse) return std::nullopt;
    return plain;
}

}  // namespace

std::optional<std::string> asset_suchen(std::string_view schluessel) {
    const AssetEintrag* e = finden(schluessel);
    if (e == nullptr) return std::nullopt;
    return entpacken(*e);
}

AssetAntwort asset_liefern(std::string_view anfragepfad) {
    // Only one "/" is removed, and before decoding, so a trailing "%2F" survives as "/".
    if (anfragepfad.ends_with('/')) anfragepfad.remove_suffix(1);
    std::string pfad = prozent_dekodieren(anfragepfad);
    if (pfad.starts_with('/')) pfad.erase(0, 1);
    if (pfad.empty()) pfad = "index.html";

    // For "/docs" the keys tried are "/docs", "/docs.html", "/docs/index.html" and "/index.html".
    // An empty answer comes only when even the document is missing.
    const std::array<std::string, 4> kandidaten = {"/" + pfad, "/" + pfad + ".html", "/" + pfad + "/index.html",
                                                   "/index.html"};
    for (const auto& k : kandidaten) {
        if (auto inhalt = asset_suchen(k)) {
            std::string typ = asset_inhaltstyp(k, *inhalt);
            return {k, std::move(*inhalt), std::move(typ)};
        }
    }
    return {};
}

std::string asset_inhaltstyp(std::string_view schluessel, std::string_view inhalt) {
    static constexpr std::pair<std::string_view, std::string_view> kNachEndung[] = {
        {".html", "text/html"},     {".htm", "text/html"},       {".css", "text/css"},
        {".js", "text/javascript"}, {".mjs", "text/javascript"}, {".json", "application/json"},
        {".svg", "image/svg+xml"},  {".png", "image/png"},       {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},   {".txt", "text/plain"},
    };
    std::string name(schluessel);
    // Lowercased so that "/LOGO.PNG" matches ".png".
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& [endung, typ] : kNachEndung) {
        if (name.ends_with(endung)) return std::string(typ);
    }
    // Only the first 64 bytes are examined, lowercased, after leading whitespace; compare with a
    // length returns nonzero when fewer characters remain.
    std::string anfang(inhalt.substr(0, 64));
    std::transform(anfang.begin(), anfang.end(), anfang.begin(), [](unsigned char c) { return std::tolower(c); });
    auto start = anfang.find_first_not_of(" \t\r\n");
    if (start != std::string::npos &&
        (anfang.compare(start, 9, "<!doctype") == 0 || anfang.compare(start, 5, "<html") == 0)) {
        return "text/html";
    }
    return "application/octet-stream";
}

}  // namespace qv
