#!/usr/bin/env bash
# A run killed (SIGKILL) in the middle of a card leaves no part of it: no card-N.prn, and the
# WAV that --audio-out names as it was. The run is stepped (SIGCONT, a fraction of a
# millisecond, SIGSTOP) until it is seen stopped with the card begun in a file it has open, and
# is killed there. A later run then takes card-1 as if nothing had happened. And runs that print
# at once, into one folder or to one new file, never lose or mix a card.
set -euo pipefail
source "$(dirname "$0")/../support/script_prelude.sh"
pics="$build/test-pictures"

echo old >a.wav
python3 - "$build/yulecard" "$pics" <<'PY' || fail "no run was caught in the middle of its card"
import os, signal, sys, time
yulecard, pics = sys.argv[1:3]
args = [yulecard, "--headless", "--pictures", pics, "--card", "Ann/Bob", "--card-dir", "cards",
        "--audio-out", "a.wav"]
null = os.open(os.devnull, os.O_WRONLY)

def card_begun(pid):
    # A file in cards/ being written, with part of the raw card in it (not the PDF).
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            if "/cards/" not in os.readlink(f"/proc/{pid}/fd/{fd}"):
                continue
            with open(f"/proc/{pid}/fd/{fd}", "rb") as f:
                head = f.read(1)
                size = os.fstat(f.fileno()).st_size
        except OSError:
            continue
        if head and head != b"%" and size < 32976:
            return True
    return False

for attempt in range(20):
    with open("a.wav", "w") as f:
        f.write("old\n")  # a run that got to its end replaced it: the old file again
    pid = os.posix_spawn(yulecard, args, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 2)])
    while True:
        os.kill(pid, signal.SIGSTOP)
        _, status = os.waitpid(pid, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            break  # it ended before it was caught: again
        if card_begun(pid):
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            print(f"caught in the middle of its card at run {attempt + 1}", file=sys.stderr)
            sys.exit(0)
        os.kill(pid, signal.SIGCONT)
        time.sleep(0.0002)
    # A run that ended whole wrote its card and its sound: the next one starts as this one did.
    if os.path.isdir("cards"):
        for n in os.listdir("cards"):
            os.unlink(os.path.join("cards", n))
    with open("a.wav", "w") as f:
        f.write("old\n")
sys.exit(1)
PY
[ "$(cat a.wav)" = old ] || fail "the killed run's --audio-out did not leave the old a.wav"
# Nothing else, but for a hidden part file where the file system has no file of no name.
left=$( (ls -A; ls -A cards) | grep -v -x -e a.wav -e cards -e '\.a\.wav\..*\.part' \
  -e '\.card-1\.prn\..*\.part' || true)
[ -z "$left" ] || fail "the killed run left: $left"
"$build/yulecard" --headless --pictures "$pics" --card Ann/Bob --card-dir cards --audio-out a.wav 2>err
[ "$(wc -c <cards/card-1.prn)" -eq 32976 ] || fail "the next run's card-1.prn: $(ls -l cards)"
[ "$(head -c 4 a.wav)" = RIFF ] || fail "the next run's a.wav is not a WAV"

# Four runs at once in one folder: four numbers, each card whole with its PDF.
rm -rf cards
pids=()
for _ in 1 2 3 4; do
  "$build/yulecard" --headless --pictures "$pics" --card Ann/Bob --card-dir cards 2>/dev/null &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a run that printed beside others failed"; done
[ "$(ls cards | tr '\n' ' ')" = "card-1.pdf card-1.prn card-2.pdf card-2.prn card-3.pdf card-3.prn card-4.pdf card-4.prn " ] ||
  fail "four runs at once left: $(ls -A cards)"
for n in 1 2 3 4; do
  cmp -s cards/card-1.prn "cards/card-$n.prn" || fail "card-$n.prn is not whole"
done
# Four runs at once on one new raw file: each prints to it whole or is told that another run has
# it, and the file that is left holds one whole card (no run removes one that another has).
pids=()
for n in 1 2 3 4; do
  "$build/yulecard" --headless --pictures "$pics" --card Ann/Bob --printer same.prn 2>"err$n" &
  pids+=($!)
done
for n in 1 2 3 4; do
  rc=0
  wait "${pids[$((n - 1))]}" || rc=$?
  [ "$rc" -eq 0 ] || { [ "$rc" -eq 1 ] && grep -q "is being printed to by another program" "err$n"; } ||
    fail "a run beside others on same.prn: exit code $rc: $(cat "err$n")"
done
cmp -s cards/card-1.prn same.prn || fail "four runs at once on same.prn left: $(ls -l same.prn 2>&1)"
echo "killed_mid_card: ok"
