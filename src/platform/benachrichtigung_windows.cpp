#include "platform/benachrichtigung.hpp"

namespace qv::platform {
namespace {

// The tray icon's message: title and body as plain text (no markup on this system).
class TrayBenachrichtiger final : public Benachrichtiger {
public:
    explicit TrayBenachrichtiger(TrayMeldung meldung) : meldung_(std::move(meldung)) {}

    Status zeigen(const std::string& titel, const std::string& text) override {
        if (!meldung_) return Fehler{"kein Infobereich für Meldungen"};
        return meldung_(titel, text);
    }

private:
    TrayMeldung meldung_;
};

}  // namespace

std::unique_ptr<Benachrichtiger> benachrichtiger_erzeugen(TrayMeldung tray_meldung) {
    return std::make_unique<TrayBenachrichtiger>(std::move(tray_meldung));
}

}  // namespace qv::platform
