#pragma once

#include <string_view>

namespace qv::identitaet {

inline constexpr std::string_view kProduktName = "Quorvalent";
inline constexpr std::string_view kVersion = "0.6.0";
inline constexpr std::string_view kIdentifier = "org.quorvalent.app";
inline constexpr std::string_view kBeschreibung = "Quorvalent \u2014 Finanz- und Geopolitik-Briefing als Desktop-App";
inline constexpr std::string_view kAutoren = "Quorvalent";
inline constexpr std::string_view kPaketname = "app_quorvalent";
// The configured update endpoint; the update check replaces it with the base + "/app/latest.json".
inline constexpr std::string_view kUpdateEndpoint = "https://quorvalent.example/app/latest.json";

}  // namespace qv::identitaet
