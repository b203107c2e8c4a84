#!/bin/sh
# Remakes the golden frame after a deliberate change. Look at the PNG before committing.
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
cmake --build "$build" --target test_framepaint
TOLVA_REMAKE_GOLDEN=1 "$build/tests/test_framepaint" --gtest_filter='FramePaint.MatchesTheGoldenFrame'
png=${TMPDIR:-/tmp}/frame.png
pnmtopng "$here/tests/fixtures/framepaint/frame.pbm" > "$png"
echo "look at $png"
