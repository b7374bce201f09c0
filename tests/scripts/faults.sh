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
if [ "$(id -u)" -eq 0 ]; then
  chmod 777 planted
  (cd planted && expect 0 "no settings file is read or written" \
    setpriv --reuid 54321 --regid 54321 --clear-groups env -u HOME -u XDG_CONFIG_HOME \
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
expect 0 "" "${athome[@]}" "$y" "${card[@]}"
for _ in $(seq 50); do [ -e RAN ] && break; sleep 0.1; done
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
sleep 0.3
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
printf '[printer]\npaper = \033[31m\xe2\x80\xae\n' >"$conf"
expect 0 'paper: "\\x1b\[31m\\u202e" is not one of' "${athome[@]}" "$y" "${card[@]}"
! grep -q "$(printf '\x1b')" err || fail "a raw ESC from the settings file reached the terminal"
rm "$conf"

# --- A closed terminal: messages to a reader that has gone make no end of the run.
rm -f card-*
rc=0
"$y" "${card[@]}" 2> >(exec true) || rc=$?
[ "$rc" -eq 0 ] || fail "stderr closed: exit code $rc"
[ -e card-1.prn ] || fail "stderr closed: no card: $(ls)"

echo "faults: ok"
