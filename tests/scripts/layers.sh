#!/usr/bin/env bash
# The layers of src/: every #include of our own points to the file's own folder or to a folder
# below it, in the order of the layers in docs/ARCHITECTURE.md. Two kinds of header
# are open to more: the program's shared globals, numbers and its one way to wait
# (program/globals.h, program/numbers.h, program/pacing.h), which every folder of the program
# above pc/ uses, and a module's headers, its interface, which the layer that loads the module
# includes.
set -euo pipefail
src="$(cd "$(dirname "$0")/../../src" && pwd)"

# The rank of a folder of src/; folders of one rank may not include each other.
rank() {
  case "$1" in
    pc) echo 0 ;; gfx) echo 1 ;; anim) echo 2 ;; scenes) echo 3 ;; card) echo 4 ;;
    program) echo 5 ;;
    messages) echo 9 ;; files) echo 10 ;; escp) echo 11 ;;
    host/audio) echo 20 ;; host/window) echo 21 ;; host/capture) echo 22 ;;
    host/desktop) echo 23 ;; host/headless) echo 24 ;; host/printer) echo 25 ;;
    host/sdl | host/print_module) echo 30 ;;
    app) echo 40 ;;
    host/web | .) echo 50 ;;
    *) echo "" ;;
  esac
}

bad=0
cd "$src"
while IFS= read -r file; do
  dir=$(dirname "$file")
  dir=${dir#./}
  own=$(rank "$dir")
  if [ -z "$own" ]; then
    echo "src/$file: its folder is in no layer" >&2
    bad=1
    continue
  fi
  while IFS= read -r inc; do
    idir=$(dirname "$inc")
    [ "$idir" = "$dir" ] && continue
    [ -f "$inc" ] || continue  # not one of ours
    theirs=$(rank "$idir")
    if [ -z "$theirs" ]; then
      echo "src/$file includes $inc, whose folder is in no layer" >&2
      bad=1
      continue
    fi
    [ "$theirs" -lt "$own" ] && continue
    case "$inc" in
      program/globals.h | program/numbers.h | program/pacing.h) [ "$own" -gt 0 ] && continue ;;
      host/sdl/*.h | host/print_module/*.h) [ "$own" -ge 20 ] && continue ;;
    esac
    echo "src/$file includes $inc, which is not below it" >&2
    bad=1
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | sort)
[ "$bad" -eq 0 ] || exit 1
echo "layers: every include points downward"
