# Sourced by the scripts that drive a window. start_xvfb WIDTHxHEIGHT makes a scratch folder,
# $work, starts a private virtual X display of that size in it, exports DISPLAY and turns the
# leak checker off for what runs on it. At exit the display is ended and the folder removed; a
# script with more to end sets its own trap after this.
start_xvfb() {
  command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed" >&2; exit 77; }
  work=$(mktemp -d)
  # Xvfb picks a free display itself and writes its number, so parallel runs never share one.
  # It stays as it is when its last client goes (-noreset): a server that starts over then
  # refuses whoever connects next for a moment, and one test's program after another's is that.
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
  # A busy machine can take many seconds to bring a server up: wait for as long as it lives.
  for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    kill -0 $xvfb 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
  # Under the leak checker: SDL loads the display libraries at run time and unloads them at the
  # end, so what they keep for the process cannot even be named. The headless runs check leaks.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
}

# start_window_test WIDTHxHEIGHT: start_xvfb, then what every window test runs the program
# with: SDL's dummy sound driver, and a home and settings folder of the test's own in $work.
# Gives fail MESSAGE, which tells the message and the program's stderr ($work/stderr) and ends
# the test, wav_seconds FILE, the length of a WAV file in seconds, and wait_exit PID.
start_window_test() {
  start_xvfb "$1"
  export SDL_AUDIODRIVER=dummy
  export HOME=$work/home XDG_CONFIG_HOME=$work/config
  mkdir -p "$HOME"
}
fail() { echo "FAIL: $*"; cat "$work/stderr" 2>/dev/null || true; exit 1; }
wav_seconds() {
  python3 -c "import wave,sys; w=wave.open(sys.argv[1]); print(w.getnframes()/w.getframerate())" "$1"
}
# wait_exit PID: waits for the program to end and returns its exit code. One still running after
# 60 s (a bound for a busy machine) has missed what should have ended it: it is killed, and the
# test fails then rather than hang.
wait_exit() {
  for _ in $(seq 600); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    kill -9 "$1"
    fail "the program did not end within 60 s"
  fi
  wait "$1"
}
