#!/usr/bin/env bash
# Blinking cells on the terminal: SGR 5 (--blink=terminal), a bright background (off), or
# redrawn blank and back by the program while it waits (soft).
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

start 80 25 tmux-256color "$TERMINAL_KEYS" "$WORK/codes" --blink=terminal
expect_cell 24 0 "B fg=11 bg=4 blink"
press_last q

start 80 25 tmux-256color "$TERMINAL_KEYS" "$WORK/codes" --blink=off
expect_cell 24 0 "B fg=11 bg=12"
press_last q

start 80 25 tmux-256color "$TERMINAL_KEYS" "$WORK/codes" --blink=soft
# Half a second per phase: watch for each within five seconds (on a slow machine the
# first phase may already be over when the pane is first read).
for want in "B fg=11 bg=4" "  fg=11 bg=4" "B fg=11 bg=4"; do
  seen=""
  for ((i = 0; i < 500; i++)); do
    seen=$(cell 24 0)
    [ "$seen" = "$want" ] && break
    sleep 0.01
  done
  # The phase may flip again at any moment, so the reading that matched is the one judged.
  [ "$seen" = "$want" ] || fail "cell (24, 0): expected '$want', got '$seen'"
done
press_last q
expect_status 0
expect_restored
echo "ok"
