#!/usr/bin/env bash
# Makes the Debian packages as a maintainer does, with dpkg-buildpackage from debian/, in
# build-deb/ (from a copy of the source tree, so that the tree stays as it was), and checks
# them: lintian finds no error and no warning, their dependencies are met on this system, and
# what they hold runs from a scratch root as installed.
# Usage: scripts/deb.sh   (DEB_BUILD_OPTIONS is passed on: "nocheck" leaves the tests out,
# "parallel=N" sets the jobs, every core unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh deb
fail() { echo "$*" >&2; exit 1; }

version=$(dpkg-parsechangelog -S Version)
out=$PWD/build-deb
src=$out/yulecard-$version
rm -rf "$out"
mkdir -p "$src"
# The tracked files and the new ones not ignored, as they are in the work tree.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$src"

case " ${DEB_BUILD_OPTIONS:-} " in
  *" parallel="*) ;;
  *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" ;;
esac
echo "Building the packages (DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS); the log: $out/build.log" >&2
(cd "$src" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 || {
  tail -n 60 "$out/build.log" >&2
  fail "dpkg-buildpackage failed (the whole log: $out/build.log)"
}
changes=$out/yulecard_${version}_$(dpkg --print-architecture).changes
game=$(ls "$out"/yulecard_"$version"_*.deb)
tools=$(ls "$out"/yulecard-tools_"$version"_*.deb)

# lintian, on every package the build made: no error, and no warning that debian/ does not
# override with its reason.
lintian -I --pedantic --tag-display-limit 0 "$changes" >"$out/lintian.txt" 2>&1 || true
cat "$out/lintian.txt" >&2
if grep -q "^[EW]:" "$out/lintian.txt"; then fail "lintian: errors or warnings (above)"; fi

# What each package holds and needs.
for lib in libsdl2-2.0-0 libcairo2 libpng16-16 libcups2; do
  grep -q "$lib" <<<"$(dpkg-deb -f "$game" Depends)" || fail "yulecard does not depend on $lib"
done
[ "$(dpkg-deb -f "$game" Recommends)" = ffmpeg ] || fail "yulecard does not recommend ffmpeg"
[ "$(dpkg-deb -f "$game" Section)" = games ] || fail "yulecard is not in the games section"
[ "$(dpkg-deb -f "$tools" Section)" = graphics ] || fail "yulecard-tools is not in graphics"
! dpkg-deb -c "$game" | grep -q '\./usr/bin/' || fail "yulecard holds programs in /usr/bin"
if [ "$(id -u)" -eq 0 ]; then
  dpkg --dry-run -i "$game" "$tools" >/dev/null || fail "the packages' dependencies are not met"
fi

# Unpacked into a scratch root: the programs run, and the files name the installed paths.
root=$out/root
dpkg-deb -x "$game" "$root"
dpkg-deb -x "$tools" "$root"
grep -qx "Exec=/usr/games/yulecard --cards-in-documents" \
  "$root/usr/share/applications/yulecard.desktop" || fail "the desktop entry's Exec is wrong"
zcat "$root/usr/share/man/man6/yulecard.6.gz" | grep -qF "/usr/share/yulecard/ZEVA1.QPC" ||
  fail "yulecard(6) does not name /usr/share/yulecard"
[ "$(zcat "$root/usr/share/doc/yulecard/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = \
  "$version" ] || fail "the packaged changelog's latest entry is not $version"
mkdir "$out/run"
(cd "$out/run" &&
  "$root/usr/games/yulecard" --headless --keys '2{Space}Ann{Enter}Bob{Enter}{Esc}E' \
    --printer card.prn --screenshot end.png 2>/dev/null &&
  "$root/usr/bin/escp2pdf" card.prn card.pdf &&
  "$root/usr/bin/qpc" info "$root/usr/share/yulecard/ZEVA1.QPC" >/dev/null) ||
  fail "the unpacked programs did not run"
[ "$(stat -c %s "$out/run/card.prn")" -eq 32976 ] || fail "the unpacked program printed no card"
[ "$(head -c 5 "$out/run/card.pdf")" = "%PDF-" ] || fail "escp2pdf made no PDF"
rm -rf "$root" "$out/run" "$src"
echo "Made $(basename "$game") and $(basename "$tools") in build-deb/" >&2
