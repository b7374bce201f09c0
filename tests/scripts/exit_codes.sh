#!/usr/bin/env bash
# The exit code of each way a run can end, and the words that say why: 0 for a run that did
# what it was asked, 1 for something it needed that failed, 2 for a command line that asks for
# nothing it can do. Each row runs the program headless in a fresh folder and holds its exit
# code, a text that stderr must hold ("-" for none: stderr is then empty) and the arguments.
# $pics is the test pictures, $one a folder with only the first of them, $none an empty one.
set -euo pipefail
source "$(dirname "$0")/../support/script_prelude.sh"
pics="$build/test-pictures"
one=$dir/one none=$dir/none
mkdir "$one" "$none" && cp "$pics/ZEVA1.QPC" "$one/"
# No CUPS scheduler answers here, whatever the machine runs.
export CUPS_SERVER=$dir/no-scheduler
card="2{Space}Ann{Enter}Grandpa{Enter}{Esc}E"

while IFS='|' read -r code said args; do
  [ -n "$code" ] || continue
  eval "said=\"$said\""
  rm -rf run && mkdir run
  rc=0
  (cd run && eval "timeout 120 \"\$build/yulecard\" --headless $args" >/dev/null 2>err) || rc=$?
  [ "$rc" -eq "$code" ] || fail "$args: exit code $rc, not $code: $(cat run/err)"
  if [ "$said" = - ]; then
    [ ! -s run/err ] || fail "$args: stderr is not empty: $(cat run/err)"
  else
    grep -qF -- "$said" run/err || fail "$args: stderr does not say \"$said\": $(cat run/err)"
  fi
  # A refused run leaves nothing behind.
  [ "$code" -eq 0 ] || [ -z "$(ls -A run | grep -v -x err)" ] || fail "$args: wrote $(ls -A run)"
done <<'ROWS'
0|-|--pictures "$pics" --keys E
0|-|--pictures "$pics" --card Ann/Bob --printer card.prn
2|--card Ann: the two names are given as FROM/TO|--pictures "$pics" --card Ann
2|--card /Bob: the first name (FROM) is empty|--pictures "$pics" --card /Bob
2|--card Ann/: the second name (TO) is empty|--pictures "$pics" --card Ann/
2|--card €/Bob: the first name (FROM) has no character|--pictures "$pics" --card '€/Bob'
2|--keys excludes --card|--pictures "$pics" --card A/B --keys 1E
2|--keys-file excludes --card|--pictures "$pics" --card A/B --keys-file -
1|--pictures $none: none of the picture files|--pictures "$none" --keys E
0|-|--pictures "$pics" --card A/B --printer '|sleep 1; cat > slow.prn'
1|CUPS printer Nope: no CUPS scheduler is running|--pictures "$pics" --card A/B --printer cups:Nope
1|the default CUPS printer: no CUPS scheduler is running|--pictures "$pics" --card A/B --printer cups
1|'cat >/dev/null; exit 3' exited with status 3|--pictures "$pics" --card A/B --printer '|cat >/dev/null; exit 3'
1|cannot open no/such/card.prn|--pictures "$pics" --card A/B --printer no/such/card.prn
1|CUPS printer Nope: no CUPS scheduler is running|--pictures "$pics" --keys "$card" --printer cups:Nope
0|cannot open picture file $one/ZEVA7.QPC|--pictures "$one" --keys E
ROWS

# A card handed to a command is delivered before the run ends, whole.
rm -rf run && mkdir run
(cd run && "$build/yulecard" --headless --pictures "$pics" --card A/B --printer '|sleep 1; cat > slow.prn' 2>err)
[ "$(wc -c < run/slow.prn)" -eq 32976 ] || fail "the command's card is not whole: $(ls -l run)"

# No pictures anywhere: the program alone in a folder, away from its build. Every place the
# message names is there, but for the configured one, where the install puts them.
datadir=$YULE_FULL_DATADIR/yulecard
if [ ! -e "$datadir/ZEVA1.QPC" ]; then
  mkdir alone && cp "$build/yulecard" alone/
  rc=0
  (cd alone && ./yulecard --headless --keys E 2>err) || rc=$?
  [ "$rc" -eq 1 ] || fail "no pictures: exit code $rc"
  grep -q "^  the current folder$" alone/err || fail "no pictures: $(cat alone/err)"
  grep -qx "  $datadir" alone/err || fail "no pictures: the installed place is not named: $(cat alone/err)"
  while read -r place; do
    [ "$place" = "the current folder" ] || [ "$place" = "$datadir" ] || [ -d "$place" ] ||
      fail "no pictures: \"$place\" is named, but there is no such folder"
  done < <(sed -n 's/^  //p' alone/err)
fi
echo "exit_codes: ok"
