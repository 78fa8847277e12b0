# Sourced by every script that makes temporary files. `tempordner_setzen` points TMPDIR at a
# private folder of the user's own, which mktemp, node, Chromium and the tests all follow: nothing
# of ours lands in the shared temp folder, where another user could have taken a name first.
# tests/tempordner.mjs and tests/core/testordner.hpp use the same folder.
tempordner_setzen() {
  local cache=${XDG_CACHE_HOME:-}
  [[ $cache == /* ]] || cache=$HOME/.cache
  local ordner=$cache/quorvalent-tests
  mkdir -p "$cache"
  mkdir -p -m 700 "$ordner"
  if [ -L "$ordner" ] || [ "$(stat -c %u "$ordner")" != "$(id -u)" ] || [ "$(stat -c %a "$ordner")" != 700 ]; then
    echo "tempordner: $ordner is not a private folder of this user" >&2
    return 1
  fi
  export TMPDIR=$ordner
}
