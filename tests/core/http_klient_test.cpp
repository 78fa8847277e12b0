#include "core/http_klient.hpp"

#include <gtest/gtest.h>

namespace {

// Reason phrases come only for registered codes. Unassigned codes and codes the registry marks
// unused give no text at all.
TEST(Grundtext, RegistrierteTexteUndKeinerFuerUnbekannteCodes) {
    const struct {
        long status;
        const char* text;
    } faelle[] = {{200, "OK"},
                  {203, "Non-Authoritative Information"},
                  {304, "Not Modified"},
                  {404, "Not Found"},
                  {413, "Content Too Large"},
                  {422, "Unprocessable Content"},
                  {425, "Too Early"},
                  {503, "Service Unavailable"},
                  {306, nullptr},  // marked unused
                  {418, nullptr},  // marked unused
                  {599, nullptr},
                  {299, nullptr}};
    for (const auto& f : faelle) {
        const auto t = qv::grundtext(f.status);
        if (f.text)
            EXPECT_EQ(t.value_or("<none>"), f.text) << f.status;
        else
            EXPECT_FALSE(t.has_value()) << f.status;
    }
}

// Header names match without regard to case, and of several matching headers the first one is
// returned.
TEST(ErsteKopfzeile, ErsteGewinntUnabhaengigVonGrossKlein) {
    qv::HttpAntwort a;
    a.kopfzeilen = {{"ETag", "\"a\""}, {"etag", "\"b\""}};
    EXPECT_EQ(qv::erste_kopfzeile(a, "etag").value(), "\"a\"");
    EXPECT_FALSE(qv::erste_kopfzeile(a, "Server").has_value());
}

}  // namespace
