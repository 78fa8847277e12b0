/*
 * Tests reading semantic version strings and ordering them by precedence, including pre-release
 * identifiers, build metadata and components up to the unsigned 64-bit maximum.
 */
#include "core/semver.hpp"

#include <gtest/gtest.h>

namespace {

// If either side cannot be read, a failure is recorded and 99 is returned, which matches no
// expected value, so that case fails as well. Otherwise the result is folded to -1, 0 or 1.
int vergleich(const char* a, const char* b) {
    const auto x = qv::semver_lesen(a);
    const auto y = qv::semver_lesen(b);
    if (!x || !y) ADD_FAILURE() << "nicht lesbar: " << a << " / " << b;
    if (!x || !y) return 99;
    const auto c = qv::semver_vergleichen(*x, *y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Pre-release versions sort below their release; numeric identifiers compare as numbers, below
// alphanumeric ones; and a shorter identifier list sorts first when it is a prefix.
TEST(SemVer, VergleichtNachRangfolge) {
    const struct {
        const char* a;
        const char* b;
        int erwartet;
    } faelle[] = {
        {"0.7.0", "0.6.0", 1},
        {"0.6.0", "0.6.0", 0},
        {"0.5.9", "0.6.0", -1},
        {"0.6.1", "0.6.0", 1},
        {"1.0.0", "0.99.99", 1},
        {"0.10.0", "0.9.0", 1},  // numeric, not textual
        {"0.7.0-rc.1", "0.7.0", -1},
        {"0.7.0-rc.1", "0.6.0", 1},
        {"0.6.0-rc.1", "0.6.0", -1},
        {"1.0.0-alpha", "1.0.0-alpha.1", -1},
        {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
        {"1.0.0-alpha.beta", "1.0.0-beta", -1},
        {"1.0.0-beta.2", "1.0.0-beta.11", -1},
        {"1.0.0-beta.11", "1.0.0-rc.1", -1},
        {"1.0.0-rc.1", "1.0.0", -1},
        {"0.6.0+build.7", "0.6.0", 0},  // build metadata has no precedence
        {"18446744073709551615.0.0", "1.0.0", 1},
    };
    for (const auto& f : faelle) EXPECT_EQ(vergleich(f.a, f.b), f.erwartet) << f.a << " vs " << f.b;
}

TEST(SemVer, LehntAbWasKeineSemantischeVersionIst) {
    // Rejects leading zeros, a "v" prefix, empty or malformed pre-release or build parts,
    // surrounding blanks, a sign, and a major one past the 64-bit maximum.
    for (const char* text : {"", "0.7", "0.7.0.1", "v0.7.0", "07.0.0", "0.07.0", "0.7.0-", "0.7.0-01", "0.7.0-a..b",
                             "0.7.0+", "0.7.0-rc_1", " 0.7.0", "0.7.0 ", "-1.0.0", "18446744073709551616.0.0", "a.b.c"})
        EXPECT_FALSE(qv::semver_lesen(text).has_value()) << '"' << text << '"';
    // Build metadata is accepted but not kept in `vorab`, which holds only the dot-separated
    // pre-release identifiers.
    const auto v = qv::semver_lesen("1.2.3-rc.1+exp.sha.5114f85");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->major, 1u);
    EXPECT_EQ(v->patch, 3u);
    EXPECT_EQ(v->vorab, (std::vector<std::string>{"rc", "1"}));
}

}  // namespace
