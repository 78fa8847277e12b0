#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace qv::test {

// Test files live in a private folder of the user's own, never in the shared temp folder, where
// another user could have taken a name first (scripts/lib/tempordner.sh names the same folder).
inline std::filesystem::path eigener_tempordner() {
    std::filesystem::path basis;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
        basis = cache;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        basis = std::filesystem::path(home) / ".cache";
    } else if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr) {
        basis = std::filesystem::path(pw->pw_dir) / ".cache";
    } else {
        throw std::runtime_error("kein Ordner für Testdateien");
    }
    std::filesystem::create_directories(basis);
    const auto ordner = basis / "quorvalent-tests";
    ::mkdir(ordner.c_str(), 0700);
    struct stat st {};
    if (::lstat(ordner.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 0777) != 0700)
        throw std::runtime_error(ordner.string() + " ist kein privater Ordner dieses Benutzers");
    return ordner;
}

// A fresh folder per test, removed afterwards.
class Testordner {
public:
    Testordner() {
        std::string muster = (eigener_tempordner() / "qv-test-XXXXXX").string();
        if (::mkdtemp(muster.data()) == nullptr) throw std::runtime_error("mkdtemp");
        pfad_ = muster;
    }
    ~Testordner() {
        std::error_code ec;
        std::filesystem::remove_all(pfad_, ec);
    }
    Testordner(const Testordner&) = delete;
    Testordner& operator=(const Testordner&) = delete;

    const std::filesystem::path& pfad() const { return pfad_; }

private:
    std::filesystem::path pfad_;
};

// What is written to standard error while it lives, kept in a file of its own folder.
class StderrMitschnitt {
public:
    StderrMitschnitt() : datei_(ordner_.pfad() / "stderr") {
        std::fflush(stderr);
        const int fd = ::open(datei_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) throw std::runtime_error("stderr-Mitschnitt");
        alt_ = ::dup(2);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrMitschnitt() { zurueck(); }
    StderrMitschnitt(const StderrMitschnitt&) = delete;
    StderrMitschnitt& operator=(const StderrMitschnitt&) = delete;

    // Ends the capture and gives what was written.
    std::string text();

private:
    void zurueck() {
        if (alt_ < 0) return;
        std::fflush(stderr);
        ::dup2(alt_, 2);
        ::close(alt_);
        alt_ = -1;
    }
    Testordner ordner_;
    std::filesystem::path datei_;
    int alt_ = -1;
};

inline std::optional<std::string> datei_inhalt(const std::filesystem::path& p) {
    std::ifstream ein(p, std::ios::binary);
    if (!ein) return std::nullopt;
    std::ostringstream s;
    s << ein.rdbuf();
    return s.str();
}

inline void datei_schreiben(const std::filesystem::path& p, const std::string& inhalt) {
    std::ofstream aus(p, std::ios::binary | std::ios::trunc);
    aus << inhalt;
}

inline std::string StderrMitschnitt::text() {
    zurueck();
    return datei_inhalt(datei_).value_or("");
}

}  // namespace qv::test
