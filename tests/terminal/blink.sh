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
expect_cell 24 0 "B fg=11 bg=4"
# Half a second per phase: watch for each within five seconds.
for want in "  fg=11 bg=4" "B fg=11 bg=4"; do
  for ((i = 0; i < 500; i++)); do
    [ "$(cell 24 0)" = "$want" ] && break
    sleep 0.01
  done
  expect_cell 24 0 "$want"
done
press_last q
expect_status 0
expect_restored
echo "ok"
