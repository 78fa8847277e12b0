#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace qv::test {

// A fresh folder per test, removed afterwards.
class Testordner {
public:
    Testordner() {
        std::string muster = (std::filesystem::temp_directory_path() / "qv-test-XXXXXX").string();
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

}  // namespace qv::test
