#!/usr/bin/env bash
# The window and the print module: a headless run of the built program loads neither SDL2,
# cairo nor libcups, and a program whose modules are missing says which one and where it looked,
# and exits before the run starts.
set -euo pipefail
build=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "$*" >&2; exit 1; }

libs=$(LD_DEBUG=libs "$build/yulecard" --headless --keys E --pictures "$build/test-pictures" 2>&1)
for lib in libSDL2 libcairo libcups; do
  ! grep -q "$lib" <<<"$libs" || fail "a headless run loads $lib"
done

# The program alone in a folder of its own, away from its modules.
cp "$build/yulecard" "$dir/yulecard"
installed=$(grep -m1 -o 'YULE_MODULEDIR=[^ ]*' "$build/compile_commands.json" | tr -d '\\"' |
  cut -d= -f2)
if [ -e "$installed/print.so" ]; then
  echo "modules are installed in $installed; skipping the missing-module cases"
  exit 0
fi
# arguments | exit code | module named
while IFS='|' read -r args code module; do
  set +e
  # shellcheck disable=SC2086
  SDL_VIDEODRIVER=dummy "$dir/yulecard" --pictures "$build/test-pictures" --keys E $args \
    2>"$dir/err"
  got=$?
  set -e
  [ "$got" -eq "$code" ] || fail "$args: exit code $got, not $code: $(cat "$dir/err")"
  grep -q "the $module module ($module.so) is not installed; searched $installed" "$dir/err" ||
    fail "$args: the message does not name the $module module and where it looked: $(cat "$dir/err")"
done <<EOT
--headless --printer $dir/card.png|2|print
--headless --printer cups|2|print
--mute|1|window
EOT
