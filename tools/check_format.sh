#!/bin/sh
# Fails, naming each file and line, where a C++ source of the tree differs from .clang-format.
# Exit 77 (a skipped test) where clang-format is not installed.
set -eu
tree=${1:-.}
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null 2>&1; then
  echo "clang-format is not installed (apt-get install clang-format): format not checked"
  exit 77
fi
cd "$tree"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cc' '*.h'
else
  find . \( -name 'build*' -prune \) -o \( -name '*.cc' -o -name '*.h' \) -print0
fi | xargs -0 "$format" --dry-run --Werror
