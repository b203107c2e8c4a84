#!/usr/bin/env bash
# Remakes the golden pictures that scenario scripts compare with expect-picture.
#   tests/scenarios/remake_goldens.sh [BUILD_DIR] [SCRIPT...]
# Each script is run; every picture that differs from (or is missing beside) its script is
# replaced by the picture the run saw. Look at every changed .pbm before committing it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
shift || true
build="$(cd "$build" && pwd)"
runner="$build/tests/scenarios/tolva_scenario"
[ -x "$runner" ] || { echo "build first: $runner is missing" >&2; exit 2; }

if [ $# -gt 0 ]; then
  scripts=("$@")
else
  mapfile -t scripts < <(grep -rl --include='*.tolva' '^expect-picture ' "$here")
fi

changed=0
for script in "${scripts[@]}"; do
  script="$(cd "$(dirname "$script")" && pwd)/$(basename "$script")"
  log="$(mktemp)"
  if "$runner" "$build/tolva" "$script" "$build/install-tree" 2>"$log"; then
    rm -f "$log"
    continue
  fi
  run_dir="$(sed -n 's/.*the run folder is kept: //p' "$log" | tail -1)"
  if [ -z "$run_dir" ]; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  while read -r golden; do
    actual="$run_dir/$(basename "${golden%.pbm}").actual.pbm"
    if [ -f "$actual" ]; then
      mkdir -p "$(dirname "$script")/$(dirname "$golden")"
      cp "$actual" "$(dirname "$script")/$golden"
      echo "remade $(dirname "$script")/$golden"
      changed=$((changed + 1))
    fi
  done < <(sed -n 's/^expect-picture \(.*\.pbm\)[[:space:]]*$/\1/p' "$script")
  # Whatever else failed in the script is not a picture to remake.
  grep -v 'picture differs\|cannot read\|run folder is kept\|failed with status' "$log" >&2 || true
  rm -rf "$run_dir" "$log"
done
echo "$changed picture(s) remade"
