// libFuzzer target for the settings reader: it must never crash, leak, accept a raw NUL byte (JSON
// has none, in a string or outside one) or accept a text whose record does not survive a write and
// a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/konfig.hpp"
#include "core/strikt_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    std::string_view text(reinterpret_cast<const char*>(daten), groesse);
    auto gelesen = qv::konfig_aus_json(text);
    if (!gelesen.ok()) {
        if (gelesen.fehler().find(" at line ") == std::string::npos) __builtin_trap();
        return 0;
    }
    if (text.find('\0') != std::string_view::npos) __builtin_trap();
    // What the reader accepts from UTF-8 text, the writer must give back in a form it reads again.
    auto geschrieben = qv::konfig_als_json(gelesen.wert());
    if (!geschrieben.ok()) {
        if (qv::strikt::ist_utf8(text)) __builtin_trap();
        return 0;
    }
    auto wieder = qv::konfig_aus_json(geschrieben.wert());
    if (!wieder.ok() || !(wieder.wert() == gelesen.wert())) __builtin_trap();
    auto kompakt = qv::konfig_aus_json(qv::konfig_kompakt(gelesen.wert()));
    if (!kompakt.ok() || !(kompakt.wert() == gelesen.wert())) __builtin_trap();
    return 0;
}
