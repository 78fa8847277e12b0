# Sourced by every script that builds. `bauen BAUORDNER [cmake --build options...]` builds and
# returns cmake's own status, showing only what the compiler and linker say. The output goes to a
# file inside the build folder first and is filtered afterwards, so a filter can never hide a
# failed build (the status of a pipe's last command is not the build's).
bauen() {
  local ordner=$1
  shift
  local log="$ordner/bauen.log" status=0
  cmake --build "$ordner" "$@" >"$log" 2>&1 || status=$?
  grep -av -e '^\[' -e '^ninja: no work to do' "$log" || true
  if ((status != 0)); then
    echo "bauen: build in $ordner failed (status $status)" >&2
  fi
  return "$status"
}
