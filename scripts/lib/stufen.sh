# Sourced by scripts/test. `stufe NAME COMMAND...` runs one test tier and notes when it fails;
# `stufe_skript PATH` runs a tier that is a script of its own. A tier script that is missing or not
# executable fails the run like a failed tier, so a renamed or deleted tier can never drop out
# unnoticed. `stufen_fehler` is 1 once any tier failed.
stufen_fehler=0

stufe() {
  local name=$1
  shift
  echo "== $name"
  if ! "$@"; then
    echo "== $name: FAILED"
    stufen_fehler=1
  fi
}

stufe_skript() {
  local skript=$1
  if [ ! -f "$skript" ] || [ ! -x "$skript" ]; then
    echo "== $skript: FAILED (the tier script is missing or not executable)"
    stufen_fehler=1
    return 0
  fi
  stufe "$skript" "$skript"
}
