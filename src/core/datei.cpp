/*
 * Reads a whole file into a string after checking that it exists and is a regular file, reporting
 * missing, unreadable or read as three separate outcomes.
 */
#include "core/datei.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

namespace qv {

Lesestand datei_lesen(const std::filesystem::path& pfad, std::string& inhalt) {
    std::error_code ec;
    const auto st = std::filesystem::status(pfad, ec);
    if (st.type() == std::filesystem::file_type::not_found) return Lesestand::fehlt;
    if (ec || !std::filesystem::is_regular_file(st)) return Lesestand::unlesbar;
    std::ifstream ein(pfad, std::ios::binary);
    if (!ein) return Lesestand::unlesbar;
    std::ostringstream puffer;
    puffer << ein.rdbuf();
    // On every failure path `inhalt` is left untouched, so the caller's string keeps its previous
    // value.
    if (ein.bad()) return Lesestand::unlesbar;
    inhalt = std::move(puffer).str();
    return Lesestand::gelesen;
}

}  // namespace qv
