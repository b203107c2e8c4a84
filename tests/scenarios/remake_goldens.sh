#!/usr/bin/env bash
# Remakes the reference pictures that tests and scenario scripts compare with, from what the
# current build shows: every test runs with TOLVA_UPDATE_GOLDEN=1, which makes each comparison
# write its reference instead.
#   tests/scenarios/remake_goldens.sh [BUILD_DIR] [CTEST_NAME_REGEX]
# Look at every changed picture (git status) before committing it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
[ -f "$build/CTestTestfile.cmake" ] || { echo "build first: $build has no tests" >&2; exit 2; }
# The tests that check a failing comparison fail while references are written: no matter.
TOLVA_UPDATE_GOLDEN=1 ctest --test-dir "$build" -j "$(nproc)" ${2:+-R "$2"} >/dev/null 2>&1 || true
git -C "$here" status --short -- '*.pbm' '*.ppm'
