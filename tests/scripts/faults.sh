#!/usr/bin/env bash
# Faults from outside, one row each with what it must give: a settings file planted in the
# current folder or writable by others runs no command, input that is too large or no file at
# all is refused at once, a signal is never held up by a read, text from the user reaches the
# terminal as escapes, outputs that collide or card folders that cannot be are told before the
# run, a hang-up finishes every file, and a closed terminal ends nothing.
set -euo pipefail
source "$(dirname "$0")/../support/script_prelude.sh"
y="$build/yulecard"
card=(--headless --card Ann/Bob)

# Runs the program with the given arguments (after env settings, if any) and checks its exit
# code and that its messages hold PATTERN (grep -E; "" for any). Messages are left in err.
expect() {
  local code=$1 pattern=$2
  shift 2
  local rc=0
  timeout 60 "$@" 2>err || rc=$?
  [ "$rc" -eq "$code" ] || fail "$*: exit code $rc, not $code: $(cat err)"
  [ -z "$pattern" ] || grep -Eq -- "$pattern" err || fail "$*: no \"$pattern\" in: $(cat err)"
}

# Settings in a home of the test's own: HOME=$PWD/home, no XDG_CONFIG_HOME.
mkdir -p home/.config/yulecard
conf=home/.config/yulecard/yulecard.conf
athome=(env -u XDG_CONFIG_HOME HOME="$PWD/home")

# --- A settings file planted in the current folder is never read (HOME unset or empty).
mkdir -p planted/.config/yulecard
printf '[printer]\ntarget = |touch PWNED; cat >/dev/null\n' >planted/.config/yulecard/yulecard.conf
(cd planted && expect 0 "" env -u HOME -u XDG_CONFIG_HOME "$y" "${card[@]}")
(cd planted && expect 0 "" env -u XDG_CONFIG_HOME HOME= "$y" "${card[@]}")
[ ! -e planted/PWNED ] || fail "a settings file in the current folder ran its command"
[ -e planted/card-1.prn ] || fail "HOME unset: the card is not in its usual place: $(ls planted)"
# No home at all (a user without an entry in the password database): said once, no file read.
# (Only where that user can reach the program: a build inside root's home folder it cannot.)
nobody=(setpriv --reuid 54321 --regid 54321 --clear-groups)
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: no home at all (needs root, to run as a user with no home)"
elif ! "${nobody[@]}" test -x "$y"; then
  echo "skipped: no home at all (a user without a home cannot reach $y)"
else
  chmod 777 planted
  (cd planted && expect 0 "no settings file is read or written" \
    "${nobody[@]}" env -u HOME -u XDG_CONFIG_HOME \
    "$y" "${card[@]}")
  [ "$(grep -c settings planted/err)" -eq 1 ] || fail "no home: said more than once: $(cat planted/err)"
  [ ! -e planted/PWNED ] || fail "no home: the current folder's settings ran a command"
fi

# --- A printer command from the settings file runs only from a file that is the user's own and
# that no one else can write.
printf '[printer]\ntarget = |touch RAN; cat >/dev/null\n' >"$conf"
chmod 664 "$conf"
expect 0 "$conf: the printer command .* is not run: .* no one else can write" \
  "${athome[@]}" "$y" "${card[@]}"
[ ! -e RAN ] || fail "a group-writable settings file ran its command"
chmod 644 "$conf" && chmod 775 home/.config/yulecard
expect 0 "is not run" "${athome[@]}" "$y" "${card[@]}"
[ ! -e RAN ] || fail "a settings file in a group-writable folder ran its command"
chmod 755 home/.config/yulecard
# (Typed keys, not --card: the run goes on after the card, so the command has all the time it needs.)
expect 0 "" "${athome[@]}" "$y" --headless --keys '2{Space}Ann{Enter}Bob{Enter}{Esc}E'
for _ in $(seq 600); do [ -e RAN ] && break; sleep 0.1; done  # 60 s: a bound for a busy machine
[ -e RAN ] || fail "the user's own settings file: its command did not run: $(cat err)"
rm RAN
chmod 666 "$conf"
expect 0 "" "${athome[@]}" "$y" "${card[@]}" --printer "|cat >/dev/null"  # the command line's own
grep -q "is not run" err && fail "a command printer given on the command line was refused"
rm "$conf"

# --- Input with limits: no file that is none, nothing larger than 1 MB.
head -c 1048577 /dev/zero | tr '\0' 'E' >big-keys
mkdir keys-dir
mkfifo keys-fifo
rows=(
  "2|--keys-file: /dev/zero: is a device|--keys-file /dev/zero"
  "2|--keys-file: big-keys: larger than 1 MB|--keys-file big-keys"
  "2|--keys-file: keys-dir: is a folder|--keys-file keys-dir"
)
for row in "${rows[@]}"; do
  IFS='|' read -r code pattern args <<<"$row"
  # shellcheck disable=SC2086
  expect "$code" "$pattern" "$y" --headless $args
done
expect 2 "standard input: is a folder" "$y" --headless --keys-file - <keys-dir
expect 2 "standard input: is a device" "$y" --headless --keys-file - </dev/zero
rc=0
head -c 3000000 /dev/zero | "$y" --headless --keys-file - 2>err || rc=$?
[ "$rc" -eq 2 ] && grep -q "standard input: larger than 1 MB" err || fail "a long pipe: $rc $(cat err)"
# A FIFO is still a key file, read as its writer sends; SIGTERM while it waits ends the program.
(printf 'E' >keys-fifo &)
expect 0 "" "$y" --headless --keys-file keys-fifo
"$y" --headless --keys-file keys-fifo 2>err &
pid=$!
# Once it waits for a writer to open the FIFO, as the system tells (up to 30 s on a busy machine).
for _ in $(seq 600); do
  [ "$(cat "/proc/$pid/wchan" 2>/dev/null)" = wait_for_partner ] && break
  sleep 0.05
done
[ "$(cat "/proc/$pid/wchan" 2>/dev/null)" = wait_for_partner ] ||
  { kill "$pid" 2>/dev/null; fail "the run did not come to wait for a key FIFO: $(cat err)"; }
kill -TERM "$pid"
rc=0
timeout 5 tail --pid="$pid" -f /dev/null || fail "SIGTERM did not end a wait for a key FIFO"
wait "$pid" || rc=$?
[ "$rc" -eq 143 ] || fail "SIGTERM during a wait for a key FIFO: exit code $rc"

# The settings file and user-dirs.dirs: told, passed over, and the run goes on at once.
ln -sf /dev/zero "$conf"
expect 0 "yulecard.conf: is a device" "${athome[@]}" "$y" "${card[@]}"
rm "$conf" && mkfifo "$conf"
expect 0 "yulecard.conf: is a FIFO" "${athome[@]}" "$y" "${card[@]}"
rm "$conf" && mkdir "$conf"
expect 0 "yulecard.conf: is a folder" "${athome[@]}" "$y" "${card[@]}"
rmdir "$conf"
head -c 1048577 /dev/zero | tr '\0' '#' >"$conf"
expect 0 "yulecard.conf: larger than 1 MB" "${athome[@]}" "$y" "${card[@]}"
rm "$conf"
ln -s /dev/zero home/.config/user-dirs.dirs
expect 0 "user-dirs.dirs: is a device" "${athome[@]}" "$y" "${card[@]}" --cards-in-documents
[ -e home/Documents/Yulecard/card-1.prn ] || fail "user-dirs.dirs a device: no card in ~/Documents"
rm home/.config/user-dirs.dirs

# --- Text from the user reaches the terminal as escapes.
expect 0 'left out: \\x9b' "$y" "${card[@]/Ann\/Bob/$(printf 'A\xc2\x9b31mB\x1b[2J/C\xe2\x80\xaeD')}" \
  --printer /dev/null
! grep -q "$(printf '\xc2\x9b')" err || fail "a raw C1 code reached the terminal"
! grep -q "$(printf '\x1b')" err || fail "a raw ESC reached the terminal"
grep -q "left out: \\\\u202e" err && ! grep -q "$(printf "\xe2\x80\xae")" err || fail "a raw U+202E reached the terminal"
expect 2 'unknown key \{\\x1b\[31m\\x9b\}' "$y" --headless --keys "$(printf '{\033[31m\xc2\x9b}')"
! grep -q "$(printf '\x1b')" err || fail "a raw ESC from a key script reached the terminal"
printf '[printer]\npaper = \033[31m\xe2\x80\xae\n' >"$conf"
expect 0 'paper: "\\x1b\[31m\\u202e" is not one of' "${athome[@]}" "$y" "${card[@]}"
! grep -q "$(printf '\x1b')" err || fail "a raw ESC from the settings file reached the terminal"
rm "$conf"

# --- Outputs that collide are a usage error naming both; card folders are checked before the run.
rm -f card-*
touch plain
ln -s s.png link.png
rows=(
  "2|--screenshot s.wav and --audio-out s.wav name the same file|--audio-out s.wav --screenshot s.wav"
  "2|--audio-out p.wav and --printer p.wav name the same file|--printer p.wav --audio-out p.wav"
  "2|--screenshot s.png and --contact-sheet link.png name the same file|--screenshot s.png --contact-sheet link.png"
  "2|--screenshot s.png and --contact-sheet ./x/../s.png|--screenshot s.png --contact-sheet ./x/../s.png"
  "1|--card-dir: cannot make the folder plain: Not a directory|--card-dir plain"
  "1|--card-dir: cannot make the folder plain/sub: plain: Not a directory|--card-dir plain/sub"
)
mkdir x
for row in "${rows[@]}"; do
  IFS='|' read -r code pattern args <<<"$row"
  # shellcheck disable=SC2086
  expect "$code" "$pattern" "$y" "${card[@]}" $args
  [ -z "$(ls -A | grep -v -x -e plain -e err -e link.png -e x -e home -e planted -e keys-dir \
    -e keys-fifo -e big-keys)" ] || fail "$args: something was written: $(ls -A)"
done
expect 0 "" "$y" "${card[@]}" --audio-out /dev/null --printer /dev/null  # devices may be shared
printf '[printer]\ntarget = %s/t.wav\n' "$PWD" >"$conf"
expect 2 "--audio-out t.wav and the printer target of $PWD/$conf $PWD/t.wav name the same" \
  "${athome[@]}" "$y" "${card[@]}" --audio-out t.wav
rm "$conf"
touch home/plain
printf 'XDG_DOCUMENTS_DIR="$HOME/plain"\n' >home/.config/user-dirs.dirs
expect 1 "--cards-in-documents: cannot make the folder $PWD/home/plain/Yulecard: $PWD/home/plain: Not a directory" \
  "${athome[@]}" "$y" "${card[@]}" --cards-in-documents
rm home/.config/user-dirs.dirs
# The current folder is no card folder checked before the run: a show that prints no card runs
# where it cannot write, and only a card printed there fails (as a user who cannot write there).
mkdir readonly
touch readonly/err  # for the messages, written there before the folder is closed
as_reader=()
if [ "$(id -u)" -ne 0 ]; then
  chmod 555 readonly
elif "${nobody[@]}" test -x "$y"; then
  as_reader=("${nobody[@]}")
fi
if [ "$(id -u)" -ne 0 ] || [ ${#as_reader[@]} -ne 0 ]; then
  (cd readonly && expect 0 "" "${as_reader[@]}" "$y" --headless --keys E)
  (cd readonly && expect 1 "cannot write card-1.prn: Permission denied" \
    "${as_reader[@]}" "$y" "${card[@]}")
  ! grep -q -- "--card-dir" readonly/err || fail "told of --card-dir: $(cat readonly/err)"
else
  echo "skipped: a current folder that cannot be written (root, and $y out of others' reach)"
fi
chmod 755 readonly

# --- A failed write gives its reason.
for option in --audio-out --screenshot --contact-sheet; do
  expect 1 "^yulecard: $option: .*/dev/full: No space left on device" "$y" --headless --keys E \
    "$option" /dev/full
done

# --- A hang-up mid-recording ends the run as SIGTERM does: exit code 129, the video and the WAV
# finished, no part file, no ffmpeg left behind.
if command -v ffmpeg >/dev/null; then
  mkdir hup && cd hup
  "$y" --headless --keys 1E --record x.mp4 --audio-out x.wav --printer x.pdf 2>err &
  pid=$!
  for _ in $(seq 1200); do  # 60 s: a bound for a busy machine
    [ -n "$(find . -name '.x.mp4.*.video' -size +100k)" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$(find . -name '.x.mp4.*.video' -size +100k)" ] ||
    { kill "$pid" 2>/dev/null; fail "SIGHUP: the recording did not get going: $(cat err)"; }
  children=$(pgrep -P "$pid" || true)
  [ -n "$children" ] || fail "SIGHUP: no ffmpeg was running"
  kill -HUP "$pid"
  rc=0
  wait "$pid" || rc=$?
  [ "$rc" -eq 129 ] || fail "SIGHUP: exit code $rc: $(cat err)"
  [ -z "$(find . -name '.x.*')" ] || fail "SIGHUP: part files left: $(ls -a)"
  for child in $children; do
    ! kill -0 "$child" 2>/dev/null || fail "SIGHUP: ffmpeg $child is still running"
  done
  ffprobe -v error x.mp4 || fail "SIGHUP: x.mp4 is missing or broken"
  python3 -c '
import struct, wave
data = open("x.wav", "rb").read()
assert struct.unpack_from("<I", data, 4)[0] == len(data) - 8
assert wave.open("x.wav").getnframes() > 0
' || fail "SIGHUP: x.wav is not a finished WAV"
  cd ..
fi

# --- A closed terminal: messages to a reader that has gone make no end of the run.
rm -f card-*
rc=0
"$y" "${card[@]}" 2> >(exec true) || rc=$?
[ "$rc" -eq 0 ] || fail "stderr closed: exit code $rc"
[ -e card-1.prn ] || fail "stderr closed: no card: $(ls)"

echo "faults: ok"
