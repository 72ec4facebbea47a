#!/usr/bin/env bash
# Starts the editor under Xvfb with the example project (in a fresh home,
# so the real configuration is never touched) and saves a screenshot of
# the screen as a PNG.
# Usage: tests/ui/screenshot_main.sh [build dir] [output.png]
# Needs xvfb (the picture is taken by the editor itself, ZEL_SCREENSHOT).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
out="${2:-$PWD/screenshot_main.png}"
exe="$build/apps/editor/ZelSuite"
[ -x "$exe" ] || { echo "no $exe: build the ZelSuite target first" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing: apt-get install xvfb" >&2; exit 2; }

tmp="$(mktemp -d)"
trap 'kill "${app:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$tmp"' EXIT
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY="$display" HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=xcb
mkdir -p "$tmp/project"
cp "$root"/examples/Demo/* "$tmp/project/"
rm -f "$out"
ZEL_SCREENSHOT="$out" timeout 60 "$exe" "$tmp/project/Demo.zpj" >/dev/null 2>&1 &
app=$!
wait "$app" || true
[ -s "$out" ] || { echo "no screenshot was written" >&2; exit 1; }
echo "saved $out"
