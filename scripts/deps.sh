#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Usage: scripts/deps.sh [build|test|web|deb]
set -euo pipefail

# dpkg-dev for dpkg-buildflags, the hardening flags of the presets' builds.
build_pkgs=(cmake g++ pkg-config libsdl2-dev libcli11-dev libpng-dev
  libcairo2-dev libcups2-dev dpkg-dev)
# openbox, a window manager for the window tests; ffmpeg for --record; a scheduler, the
# CUPS-PDF queue and ghostscript for printing through CUPS (the test starts a cupsd of its own);
# the checks of the desktop entry, the man pages and the Debian package: file, lintian and
# appstream among them. clang and its sanitizer runtime: the sanitizer build is a clang build;
# clang-format for the format check.
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox ffmpeg cups
  printer-driver-cups-pdf ghostscript desktop-file-utils man-db file lintian appstream
  clang libclang-rt-dev clang-format)
# The web page and its browser test in three engines (Debian's Node.js runs the pinned drivers):
# Chromium, Firefox ESR, and WebKitGTK's WebDriver service on a virtual display.
web_pkgs=(emscripten zopfli node-terser chromium firefox-esr webkit2gtk-driver xvfb xauth nodejs npm)

# The Debian packages' build (scripts/deb.sh): what debian/control's Build-Depends name, and
# lintian to check the result.
deb_pkgs=(dpkg-dev lintian)

pkgs=("${build_pkgs[@]}")
case "${1:-build}" in
  test) pkgs+=("${test_pkgs[@]}") ;;
  web) pkgs=("${web_pkgs[@]}") ;;
  deb) pkgs=("${deb_pkgs[@]}") ;;
esac

# Node.js and npm may come from elsewhere than Debian (a newer Node.js brings its own npm): a
# command that is there counts as its package.
command_of() {
  case "$1" in
    nodejs) echo node ;;
    npm) echo npm ;;
  esac
}

missing=()
for p in "${pkgs[@]}"; do
  cmd=$(command_of "$p")
  if [ -n "$cmd" ] && command -v "$cmd" >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# debian/control's Build-Depends, when dpkg-checkbuilddeps finds any missing.
build_deps=false
case "${1:-build}" in
  test | deb)
    if ! command -v dpkg-checkbuilddeps >/dev/null ||
      ! dpkg-checkbuilddeps "$(dirname "$0")/../debian/control" 2>/dev/null; then
      build_deps=true
    fi
    ;;
esac
[ ${#missing[@]} -eq 0 ] && ! $build_deps && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo=sudo; else
    echo "Missing packages (install them as root): ${missing[*]}${missing[*]:+, and }" \
      "debian/control's Build-Depends (apt-get build-dep ./)" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if $build_deps; then
  echo "Installing debian/control's Build-Depends" >&2
  (cd "$(dirname "$0")/.." && $sudo apt-get build-dep -y -qq --no-install-recommends ./ >/dev/null)
fi
