#!/usr/bin/env bash
# Installs what is missing, builds the release build in build/ and starts
# the editor (arguments are passed on to it).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh build
exec build/apps/editor/ZelSuite "$@"
