#!/usr/bin/env bash
# Installing: cmake --install puts the programs, the pictures, the modules, the desktop entry,
# the icon, the AppStream metadata, the man pages, the licence and the changelog in place, at
# the places this build was configured with (YULE_*DIR, set by the build from GNUInstallDirs),
# and the install manifest names every file it installed and no other; the desktop entry and
# the metadata validate, the man pages render without a warning and name the installed paths;
# the installed program finds its pictures and its print module from a directory that has
# neither. (The Debian packages are checked by scripts/deb.sh.)
set -euo pipefail
build=$(cd "$1" && pwd)
dir=$(mktemp -d)
fail() { echo "$*" >&2; exit 1; }
skip() { echo "skipped: $*" >&2; exit 77; }

for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
for d in "$YULE_GAMESDIR" "$YULE_BINDIR" "$YULE_LIBDIR" "$YULE_DATADIR" "$YULE_MANDIR" \
  "$YULE_DOCDIR"; do
  case $d in /*) skip "the install folders are absolute ($d): no scratch prefix holds them" ;; esac
done

# cmake --install writes its manifest into the build folder: the one of a real install is kept.
manifest=$build/install_manifest.txt
[ ! -e "$manifest" ] || cp -p "$manifest" "$dir/manifest.kept"
restore() {
  if [ -e "$dir/manifest.kept" ]; then mv "$dir/manifest.kept" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$dir"
}
trap restore EXIT

# What the built program shows at its menu, with the pictures beside it.
mkdir "$dir/empty"
(cd "$dir/empty" && "$build/yulecard" --headless --keys E --screenshot "$dir/want.png")

prefix=$dir/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# The manifest: every installed file, and nothing else.
diff <(sort "$manifest") <(find "$prefix" \( -type f -o -type l \) | sort) >"$dir/diff" ||
  fail "the install manifest is not what was installed (< manifest only, > installed only):
$(cat "$dir/diff")"

# Every file the installed program needs.
for f in "$YULE_GAMESDIR/yulecard" "$YULE_BINDIR/qpc" "$YULE_BINDIR/escp2pdf" \
  "$YULE_LIBDIR/yulecard/modules/window.so" "$YULE_LIBDIR/yulecard/modules/print.so" \
  "$YULE_DATADIR/applications/yulecard.desktop" \
  "$YULE_DATADIR/metainfo/org.yulecard.yulecard.metainfo.xml" \
  "$YULE_DOCDIR/copyright" "$YULE_DOCDIR/changelog.gz" "$YULE_MANDIR/man6/yulecard.6.gz" \
  "$YULE_MANDIR/man1/qpc.1.gz" "$YULE_MANDIR/man1/escp2pdf.1.gz"; do
  [ -f "$prefix/$f" ] || fail "missing: $prefix/$f"
done
for n in 1 2 3 4 5 6 7; do
  cmp -s "$build/pictures/ZEVA$n.QPC" "$prefix/$YULE_DATADIR/yulecard/ZEVA$n.QPC" ||
    fail "missing or different: $prefix/$YULE_DATADIR/yulecard/ZEVA$n.QPC"
done
for size in 32 48 64 128 256; do
  icon="$prefix/$YULE_DATADIR/icons/hicolor/${size}x$size/apps/yulecard.png"
  [ "$(head -c 4 "$icon" | tail -c 3)" = PNG ] || fail "missing or no PNG: $icon"
done

program=$prefix/$YULE_GAMESDIR/yulecard
desktop-file-validate "$prefix/$YULE_DATADIR/applications/yulecard.desktop"
grep -qx "Exec=$program --cards-in-documents" \
  "$prefix/$YULE_DATADIR/applications/yulecard.desktop" || fail "the desktop entry's Exec is wrong"
appstreamcli validate --pedantic --no-net \
  "$prefix/$YULE_DATADIR/metainfo/org.yulecard.yulecard.metainfo.xml" >"$dir/appstream" ||
  fail "appstreamcli: $(cat "$dir/appstream")"
# man-db's sandbox is off: it rejects what libfaketime (the time variation of a reproducibility
# check) does in every process, and then no page renders.
for page in man6/yulecard.6.gz man1/qpc.1.gz man1/escp2pdf.1.gz; do
  out=$(MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man --warnings -l "$prefix/$YULE_MANDIR/$page" \
    2>"$dir/warnings") || fail "$page: man failed: $(cat "$dir/warnings")"
  [ ! -s "$dir/warnings" ] || fail "$page: $(cat "$dir/warnings")"
  grep -q "^NAME" <<<"$out" || fail "$page does not render"
done
zcat "$prefix/$YULE_MANDIR/man6/yulecard.6.gz" |
  grep -qF "$prefix/$YULE_DATADIR/yulecard/ZEVA1.QPC" ||
  fail "yulecard(6) does not name the installed pictures"
# The changelog, made from CHANGELOG.md, is a Debian changelog whose latest entry is this version.
[ "$(zcat "$prefix/$YULE_DOCDIR/changelog.gz" | head -n1)" = \
  "yulecard ($YULE_VERSION) unstable; urgency=medium" ] ||
  fail "the changelog's latest entry is not version $YULE_VERSION"

# The show from the installed program, run where there are no pictures; a PDF target loads the
# print module, from beside the installed program.
(cd "$dir/empty" && "$program" --headless --keys E --printer "$dir/card.pdf" \
  --screenshot "$dir/got.png") || fail "$program did not run"
cmp -s "$dir/want.png" "$dir/got.png" || fail "$program did not show the installed pictures"
