# Helpers of the real-terminal tests (sourced by tests/terminal/*.sh): a private tmux
# server per test, a pane that runs the program under a wrapper shell recording the
# terminal's modes (stty -g) before and after it, and waits that follow the backend's
# idle counter (KAVELD_IDLE_FILE) instead of fixed sleeps.
#
# A test script is called with: KAVELD_PROGRAM TERMINAL_KEYS_PROGRAM SOURCE_DIR.
# Exit status 77 (skipped) when tmux is missing.
set -euo pipefail

KAVELD=$1
TERMINAL_KEYS=$2
SOURCE=$3
HERE=$SOURCE/tests/terminal
if ! command -v tmux > /dev/null; then
  echo "tmux is not installed: skipped"
  exit 77
fi
WORK=$(mktemp -d /tmp/kaveld-terminal.XXXXXX)
SOCKET_BASE=kaveld-test-$$
SOCKET=$SOCKET_BASE-0
starts=0
export LANG=C.UTF-8 LC_ALL=C.UTF-8

tm() { tmux -L "$SOCKET" "$@"; }
cleanup() {
  tm kill-server > /dev/null 2>&1 || true
  rm -rf "$WORK"
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCKET_BASE"-*
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- the pane:"
  tm capture-pane -p -t app 2> /dev/null || true
  exit 1
}

# start COLS ROWS TERM PROGRAM ARGS...: a fresh session "app" of that size whose pane runs
# the program with TERM (through tmux's default-terminal), in $WORK.
start() {
  local cols=$1 rows=$2 term=$3
  shift 3
  tm kill-server > /dev/null 2>&1 || true
  # A new server on a socket of its own: kill-server returns before the old server has
  # gone, and a session started on its socket meanwhile can reach the dying server.
  starts=$((starts + 1))
  SOCKET=$SOCKET_BASE-$starts
  rm -f "$WORK"/{idle,pid,status,before,after}
  printf 'set -g default-terminal "%s"\nset -g status off\nset -s escape-time 0\n' "$term" \
    > "$WORK/tmux.conf"
  # Ctrl+\ signals the whole foreground group: the wrapper survives it; the program gets
  # the default actions back (a subshell does not keep the trap).
  cat > "$WORK/wrapper" << 'WRAPPER'
trap : INT QUIT
ulimit -c 0
cd "$WORK"
stty -g > before
( echo $BASHPID > pid; exec "$@" )
echo $? > status.tmp
stty -g > after
mv status.tmp status
exec sleep 600
WRAPPER
  tm -f "$WORK/tmux.conf" new-session -d -s app -x "$cols" -y "$rows" \
    -e "WORK=$WORK" -e "LANG=${PANE_LANG:-C.UTF-8}" -e "LC_ALL=${PANE_LANG:-C.UTF-8}" \
    -e "KAVELD_IDLE_FILE=$WORK/idle" bash "$WORK/wrapper" "$@"
  wait_idle_change ""
}

idle_count() { cat "$WORK/idle" 2> /dev/null || true; }

# Waits (up to 10 s) until the program is waiting for a key again with a count other than
# the one given.
wait_idle_change() {
  local before=$1 i
  for ((i = 0; i < 1000; i++)); do
    local now
    now=$(idle_count)
    [ -n "$now" ] && [ "$now" != "$before" ] && return 0
    [ -e "$WORK/status" ] && fail "the program ended (status $(cat "$WORK/status"))"
    sleep 0.01
  done
  fail "the program did not come to wait for a key"
}

# press KEY...: sends the keys (tmux key names) one at a time, each once the program has
# taken the one before and waits again.
press() {
  local key before
  for key in "$@"; do
    before=$(idle_count)
    tm send-keys -t app "$key"
    wait_idle_change "$before"
  done
}

# press_last KEY: sends a key after which the program ends; waits for its status.
press_last() {
  tm send-keys -t app "$1"
  wait_done
}

wait_done() {
  local i
  for ((i = 0; i < 1000; i++)); do
    [ -e "$WORK/status" ] && return 0
    sleep 0.01
  done
  fail "the program did not end"
}

program_pid() { cat "$WORK/pid"; }
exit_status() { cat "$WORK/status"; }

capture() { tm capture-pane -p -t app; }
# row N: the pane's row N (from 0) as text.
row() { capture | sed -n "$(($1 + 1))p"; }
# cell ROW COL: "C fg=N bg=N [bold] [blink] [reverse]" (curses colour numbers).
cell() { tm capture-pane -p -e -t app | python3 "$HERE/pane_cells.py" "$1" "$2"; }

expect_row() {  # expect_row N TEXT: row N holds TEXT, starting at column COL (default 0)
  local n=$1 text=$2 col=${3:-0} got
  got=$(row "$n")
  [ "${got:col:${#text}}" = "$text" ] || fail "row $n col $col: expected '$text', got '$got'"
}

expect_cell() {  # expect_cell ROW COL LOOK
  local got
  got=$(cell "$1" "$2")
  [ "$got" = "$3" ] || fail "cell ($1, $2): expected '$3', got '$got'"
}

expect_status() {
  [ "$(exit_status)" = "$1" ] || fail "exit status $(exit_status), expected $1"
}

# The terminal is as before the program: main screen, cursor shown, the same tty modes.
expect_restored() {
  local flags
  flags=$(tm display -p -t app '#{alternate_on} #{cursor_flag}')
  [ "$flags" = "0 1" ] || fail "alternate screen and cursor flags are '$flags', expected '0 1'"
  cmp -s "$WORK/before" "$WORK/after" ||
    fail "tty modes changed: before $(cat "$WORK/before"), after $(cat "$WORK/after")"
}
