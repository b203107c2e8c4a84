#!/bin/sh
# make pictures: plays each tools/pictures/NAME.tolva headless on a fresh copy of the built
# installation (with the options of its "#! " line), then shows its screenshot at 4:3 as the
# window does, in tools/pictures/NAME.png. The README's pictures are these, so they show what
# the code that made them shows. Look at each before committing it.
#   tools/make_pictures.sh BUILD
set -eu
build=$(cd "$1" && pwd)
pictures=$(cd "$(dirname "$0")/pictures" && pwd)
for script in "$pictures"/*.tolva; do
  name=$(basename "$script" .tolva)
  work=$(mktemp -d /tmp/tolva-picture-XXXXXX)
  cp -r "$build/install-tree" "$work/c"
  options=$(sed -n 's/^#! //p' "$script")
  if ! (cd "$work" && eval "\"\$build/tolva\" --headless --no-config --root c --printer-file /dev/null $options --script \"\$script\""); then
    echo "make pictures: $script failed" >&2
    rm -rf "$work"
    exit 1
  fi
  "$build/tolva_pictureview" "$work/shot.png" "$pictures/$name.png"
  rm -rf "$work"
  echo "$pictures/$name.png"
done
