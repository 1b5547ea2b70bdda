#!/usr/bin/env bash
# The keys tmux sends decode to the system's key codes whatever TERM the pane has,
# including a TERM that does not match the terminal (xterm-256color inside tmux) and the
# poorer descriptions (linux, vt100).
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

keys=(F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 Up Down Left Right PageUp PageDown Home End IC DC
  BSpace Enter KPEnter C-PageUp C-PageDown Tab BTab Escape C-w C-c C-s a)
codes=(28 -1 -2 -3 -4 -5 -6 -7 -8 -9 5 24 19 4 18 3 1 6 22 7
  8 13 13 31 30 9 271 27 23 3 19 97)
tried=0
for term in tmux-256color screen xterm-256color xterm linux vt100 rxvt-unicode-256color \
  putty-256color vte-256color; do
  if ! infocmp "$term" > /dev/null 2>&1; then
    echo "$term: no description installed, not tried"
    continue
  fi
  # Without a keypad mode (no smkx) tmux sends the keypad's Enter as a line feed, which is
  # Ctrl+Enter: that key is left out there.
  sent=() want=()
  for i in "${!keys[@]}"; do
    if [ "${keys[i]}" = KPEnter ] && [ -z "$(tput -T "$term" smkx 2> /dev/null || true)" ]; then
      continue
    fi
    sent+=("${keys[i]}") want+=("${codes[i]}")
  done
  start 80 25 "$term" "$TERMINAL_KEYS" "$WORK/codes"
  press "${sent[@]}"
  press_last q
  expect_status 0
  expect_restored
  got=$(cat "$WORK/codes")
  [ "$got" = "${want[*]}" ] || fail "TERM=$term: codes '$got', expected '${want[*]}'"
  echo "$term: ok"
  tried=$((tried + 1))
done
[ "$tried" -gt 0 ] || fail "no terminal description to try"
