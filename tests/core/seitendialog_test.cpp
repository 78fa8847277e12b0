/*
 * Checks the page dialog title for each kind of origin. Only the case whose first field is true
 * gets the app name. Other origins show host and port, with port -1 meaning no port, and non-web
 * schemes keep their scheme prefix. An origin with no host falls back to a fixed label.
 */
#include "core/seitendialog.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SeitendialogTitel, NurDieEigeneSeiteSprichtAlsQuorvalent) {
    const struct {
        qv::DialogUrsprung ursprung;
        const char* titel;
    } faelle[] = {
        {{true, "qv", "app", -1}, "Quorvalent"},
        {{false, "http", "127.0.0.1", 8777}, "127.0.0.1:8777"},
        {{false, "https", "quorvalent.example", -1}, "quorvalent.example"},
        {{false, "https", "quorvalent.example", 8443}, "quorvalent.example:8443"},
        {{false, "http", "xn--brse-5qa.example", -1}, "xn--brse-5qa.example"},
        // A site cannot pose as the app through a host of that name or another scheme.
        {{false, "https", "quorvalent", -1}, "quorvalent"},
        {{false, "qv", "fremd", -1}, "qv://fremd"},
        {{false, "ftp", "127.0.0.1", 21}, "ftp://127.0.0.1:21"},
        {{false, "data", "", -1}, "Eingebettete Seite"},
        {{false, "", "", -1}, "Eingebettete Seite"},
    };
    // Streaming the expected title makes a failing case name itself.
    for (const auto& f : faelle) EXPECT_EQ(qv::seitendialog_titel(f.ursprung), f.titel) << f.titel;
}

}  // namespace
