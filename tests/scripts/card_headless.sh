#!/usr/bin/env bash
# A card made headless: the default target keeps it as card-1.prn in the current directory, or
# in the documents folder; --printer PATH gets the raw stream; a target that cannot be is refused before the run.
set -euo pipefail
source "$(dirname "$0")/../support/script_prelude.sh"

keys='2{Space}Alice{Enter}Bob{Enter}{Esc}E'
"$build/yulecard" --headless --keys "$keys" 2>log.txt
test "$(stat -c %s card-1.prn)" -eq 32976
grep -q "card saved as card-1.prn" log.txt
test ! -e card-2.prn

"$build/yulecard" --headless --keys "$keys" 2>/dev/null
test "$(stat -c %s card-2.prn)" -eq 32976  # the next free number

"$build/yulecard" --headless --keys "$keys" --printer out.prn 2>/dev/null
cmp out.prn card-1.prn

# As the desktop entry starts it: the cards go to the documents folder's Yulecard folder, made
# at the first card and not before.
mkdir home
HOME=$dir/home XDG_CONFIG_HOME= "$build/yulecard" --headless --keys E --cards-in-documents
test ! -e home/Documents
HOME=$dir/home XDG_CONFIG_HOME= "$build/yulecard" --headless --keys "$keys" --cards-in-documents \
  2>/dev/null
cmp home/Documents/Yulecard/card-1.prn card-1.prn

# A printer that fails: the message, a key, the instruction screen, Esc, the end. Exit 1: the
# card was not delivered.
rc=0
"$build/yulecard" --headless --keys "${keys%\{Esc\}E}k{Esc}E" --printer /dev/full 2>log.txt || rc=$?
test "$rc" -eq 1
grep -q "No space left" log.txt

set +e
"$build/yulecard" --headless --printer '|' 2>log.txt
rc=$?
set -e
test "$rc" -eq 2
grep -q "command" log.txt
echo "card_headless: ok"
