#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A semantic version; build metadata is kept out because it never affects precedence.
struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> vorab;  // pre-release identifiers, empty for a release
};

// Strict "MAJOR.MINOR.PATCH[-PRE][+BUILD]" without leading zeros or a "v" prefix.
std::optional<SemVer> semver_lesen(std::string_view text);

// Precedence: numbers first, a pre-release below its release, identifiers compared one by one.
std::strong_ordering semver_vergleichen(const SemVer& a, const SemVer& b);

}  // namespace qv
