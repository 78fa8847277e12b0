// The configuration folder and the autostart entry stand on one XDG rule: whatever the
// environment holds, both resolve below the same folder, or both are unknown.
#include "platform/umgebung.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/konfigordner.hpp"
#include "platform/xdg_autostart.hpp"

namespace qv::platform {
namespace {

// Sets (or, for a null pointer, unsets) one variable for the length of a test and puts back
// what was there before.
class Variable {
public:
    Variable(const char* name, const char* wert) : name_(name) {
        if (const char* alt = ::getenv(name)) alt_ = alt;
        wert ? ::setenv(name, wert, 1) : ::unsetenv(name);
    }
    ~Variable() { alt_ ? ::setenv(name_, alt_->c_str(), 1) : ::unsetenv(name_); }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* name_;
    std::optional<std::string> alt_;
};

TEST(XdgKonfigBasis, KonfigordnerUndAutostartFolgenDerselbenRegel) {
    struct {
        const char* xdg_config_home;
        const char* home;
        std::optional<std::filesystem::path> basis;
    } faelle[] = {
        {"/x", "/h", "/x"},
        {"/x/", nullptr, "/x/"},
        {nullptr, "/h", "/h/.config"},
        // Empty and relative settings count as unset.
        {"", "/h", "/h/.config"},
        {"rel/x", "/h", "/h/.config"},
        {"rel/x", "rel/h", std::nullopt},
        {nullptr, "", std::nullopt},
        {nullptr, nullptr, std::nullopt},
    };
    for (const auto& f : faelle) {
        const std::string fall = std::string("XDG_CONFIG_HOME=") + (f.xdg_config_home ? f.xdg_config_home : "(unset)") +
                                 " HOME=" + (f.home ? f.home : "(unset)");
        EXPECT_EQ(xdg_konfig_basis(f.xdg_config_home, f.home), f.basis) << fall;

        const Variable xdg("XDG_CONFIG_HOME", f.xdg_config_home);
        const Variable home("HOME", f.home);
        const auto ordner = konfigordner();
        const auto autostart = xdg_autostart_pfad(f.xdg_config_home, f.home);
        if (f.basis) {
            EXPECT_EQ(ordner, *f.basis / "org.quorvalent.app") << fall;
            EXPECT_EQ(autostart, *f.basis / "autostart" / "org.quorvalent.app.desktop") << fall;
        } else {
            EXPECT_FALSE(ordner) << fall;
            EXPECT_FALSE(autostart) << fall;
        }
    }
}

TEST(AbsoluterPfad, NurAbsoluteWerteZaehlen) {
    EXPECT_EQ(absoluter_pfad("/run/user/1000"), std::filesystem::path("/run/user/1000"));
    EXPECT_EQ(absoluter_pfad("/"), std::filesystem::path("/"));
    for (const char* wert : {static_cast<const char*>(nullptr), "", "run/user", "./tmp", "~/tmp"})
        EXPECT_FALSE(absoluter_pfad(wert)) << (wert ? wert : "(null)");
}

}  // namespace
}  // namespace qv::platform
