#!/usr/bin/env bash
# Installing: cmake --install puts the programs, the pictures, the desktop entry, the icon, the
# AppStream metadata, the man pages, the licence and the changelog in place; the desktop entry
# and the metadata validate, the man pages render without a warning and name the installed
# paths; the installed program finds its pictures from a directory that has none. The Debian
# package holds the same, lintian finds no error in it, its dependencies are met on this system,
# and the program unpacked from it into a scratch root runs headless the same way.
set -euo pipefail
build=$(cd "$1" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "$*" >&2; exit 1; }

# What the built program shows at its menu, with the pictures beside it.
mkdir "$dir/empty"
(cd "$dir/empty" && "$build/yulecard" --headless --keys E --screenshot "$dir/want.png")

# The show from an installed program, run where there are no pictures.
runs_like_the_build() {
  rm -f "$dir/got.png"
  # A PDF target loads the print module, from beside the installed program.
  (cd "$dir/empty" && "$1" --headless --keys E --printer "$dir/card.pdf" \
    --screenshot "$dir/got.png") ||
    fail "$1 did not run"
  cmp -s "$dir/want.png" "$dir/got.png" || fail "$1 did not show the installed pictures"
}

# Every file the installed program needs, under a prefix.
check_tree() {
  local root=$1
  for f in games/yulecard bin/qpc bin/escp2pdf share/applications/yulecard.desktop \
    share/metainfo/org.yulecard.Yulecard.metainfo.xml share/doc/yulecard/copyright \
    share/doc/yulecard/changelog.gz share/man/man6/yulecard.6.gz share/man/man1/qpc.1.gz \
    share/man/man1/escp2pdf.1.gz lib/yulecard/modules/window.so lib/yulecard/modules/print.so; do
    [ -f "$root/$f" ] || fail "missing: $root/$f"
  done
  for n in 1 2 3 4 5 6 7; do
    cmp -s "$build/pictures/ZEVA$n.QPC" "$root/share/yulecard/ZEVA$n.QPC" ||
      fail "missing or different: $root/share/yulecard/ZEVA$n.QPC"
  done
  for size in 32 48 64 128 256; do
    icon="$root/share/icons/hicolor/${size}x$size/apps/yulecard.png"
    [ "$(head -c 4 "$icon" | tail -c 3)" = PNG ] || fail "missing or no PNG: $icon"
  done
}

cmake --install "$build" --prefix "$dir/prefix" >/dev/null
check_tree "$dir/prefix"
desktop-file-validate "$dir/prefix/share/applications/yulecard.desktop"
grep -qx "Exec=$dir/prefix/games/yulecard --cards-in-documents" \
  "$dir/prefix/share/applications/yulecard.desktop" || fail "the desktop entry's Exec is wrong"
# Without the network: the validator would fetch the home page and the screenshots.
appstreamcli validate --no-net "$dir/prefix/share/metainfo/org.yulecard.Yulecard.metainfo.xml" \
  >"$dir/appstream" || fail "appstreamcli: $(cat "$dir/appstream")"
for page in man6/yulecard.6.gz man1/qpc.1.gz man1/escp2pdf.1.gz; do
  out=$(MANWIDTH=80 man --warnings -l "$dir/prefix/share/man/$page" 2>"$dir/warnings")
  [ ! -s "$dir/warnings" ] || fail "$page: $(cat "$dir/warnings")"
  grep -q "^NAME" <<<"$out" || fail "$page does not render"
done
zcat "$dir/prefix/share/man/man6/yulecard.6.gz" | grep -qF "$dir/prefix/share/yulecard/ZEVA1.QPC" ||
  fail "yulecard(6) does not name the installed pictures"
runs_like_the_build "$dir/prefix/games/yulecard"

# The Debian package.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$dir/pkg" >/dev/null
deb=$(ls "$dir"/pkg/yulecard_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libcairo2 libpng16-16 libcups2; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = ffmpeg ] || fail "ffmpeg is not recommended"
# The changelog, made from CHANGELOG.md, is a Debian changelog whose latest entry is this version.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/yulecard/changelog.gz | gunzip \
  >"$dir/changelog"
[ "$(dpkg-parsechangelog -l "$dir/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
  fail "the changelog's latest entry is not the package's version (CHANGELOG.md)"
# lintian's errors fail the test; its warnings are shown.
lintian --no-tag-display-limit "$deb" >"$dir/lintian" 2>&1 || true
if grep -q "^E:" "$dir/lintian"; then fail "lintian: $(cat "$dir/lintian")"; fi
grep "^W:" "$dir/lintian" >&2 || true
if [ "$(id -u)" -eq 0 ]; then
  dpkg --dry-run -i "$deb" >/dev/null || fail "the package's dependencies are not met"
fi
dpkg-deb -x "$deb" "$dir/root"
check_tree "$dir/root/usr"
grep -qx "Exec=/usr/games/yulecard --cards-in-documents" \
  "$dir/root/usr/share/applications/yulecard.desktop" || fail "the package's Exec is wrong"
zcat "$dir/root/usr/share/man/man6/yulecard.6.gz" | grep -qF "/usr/share/yulecard/ZEVA1.QPC" ||
  fail "the package's yulecard(6) does not name /usr/share/yulecard"
runs_like_the_build "$dir/root/usr/games/yulecard"
