#pragma once

#include <map>
#include <string>
#include <string_view>

#include "system/ergebnis.hpp"

namespace qv {

struct UpdatePaket {
    std::string url;
    std::string signatur;  // Base64 of a minisign signature file
};

// "/app/latest.json" under the base. Keys that are not fields are ignored.
struct UpdateManifest {
    std::string version;
    std::string notes;
    std::string pub_date;
    std::map<std::string, UpdatePaket, std::less<>> platforms;
};

Ergebnis<UpdateManifest> update_manifest_lesen(std::string_view json);

}  // namespace qv
