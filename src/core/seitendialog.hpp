#pragma once

#include <string>
#include <string_view>

namespace qv {

// Where a page's alert, confirm or prompt comes from, as the engine names the frame's origin.
struct DialogUrsprung {
    bool eigen = false;  // the app's own page
    std::string_view schema;
    std::string_view host;  // empty for an opaque origin
    int port = -1;          // -1 when the origin uses its scheme's default
};

// The title of such a dialog. Only the app's own page speaks as the product; any other names its
// origin, so a website cannot pass its questions off as the app's.
std::string seitendialog_titel(const DialogUrsprung& ursprung);

}  // namespace qv
