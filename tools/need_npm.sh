#!/usr/bin/env bash
# Makes sure npm is there (the page's build and its tests take pinned npm packages): installs
# node and npm when missing as root, else says how.
set -euo pipefail
command -v npm > /dev/null && exit 0
if [ "$(id -u)" = 0 ]; then
  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends nodejs npm
else
  echo "The page needs node and npm. Install them with:"
  echo "  sudo apt-get install nodejs npm"
  exit 1
fi
