#pragma once

#include <string>
#include <utility>
#include <variant>

namespace qv {

// An error as a value: the exact text the system prints or answers.
struct Fehler {
    std::string text;
};

// Either a value or an error text; the caller decides what an error means.
template <class T>
class [[nodiscard]] Ergebnis {
public:
    Ergebnis(T wert) : inhalt_(std::move(wert)) {}
    Ergebnis(Fehler fehler) : inhalt_(std::move(fehler)) {}

    bool ok() const { return std::holds_alternative<T>(inhalt_); }
    explicit operator bool() const { return ok(); }

    T& wert() & { return std::get<T>(inhalt_); }
    const T& wert() const& { return std::get<T>(inhalt_); }
    T&& wert() && { return std::get<T>(std::move(inhalt_)); }
    const std::string& fehler() const { return std::get<Fehler>(inhalt_).text; }

private:
    std::variant<T, Fehler> inhalt_;
};

// Success or an error text, for operations without a value.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Fehler fehler) : fehler_(std::move(fehler.text)), ok_(false) {}
    static Status erfolg() { return {}; }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& fehler() const { return fehler_; }

private:
    std::string fehler_;
    bool ok_ = true;
};

}  // namespace qv
