#!/usr/bin/env bash
# A run killed (SIGKILL) in the middle of a card leaves no part of it: no card-N.prn, and the
# WAV that --audio-out names as it was. The run is stepped (SIGCONT, a fraction of a
# millisecond, SIGSTOP) until it is seen stopped with the card begun in a file it has open, and
# is killed there. A later run then takes card-1 as if nothing had happened. And runs that print
# into one folder at once each take a number of their own, every card whole.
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
            sys.exit(0)
        os.kill(pid, signal.SIGCONT)
        time.sleep(0.0002)
    if os.path.isdir("cards"):
        for n in os.listdir("cards"):
            os.unlink(os.path.join("cards", n))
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
echo "killed_mid_card: ok"
