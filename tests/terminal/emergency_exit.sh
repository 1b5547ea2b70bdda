#!/usr/bin/env bash
# Ctrl+\ twice within two seconds ends the program (status 130, as an interrupt) with the
# terminal put back; one press only beeps.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

start 80 25 tmux-256color "$KAVELD" toolkit
tm send-keys -t app 'C-\'
press Right # still running and taking keys
expect_cell 12 38 "N fg=0 bg=7"
press_last 'C-\'
expect_status 130
expect_restored
echo "waiting: ok"

# It works while the program is busy and reads no keys.
start 80 25 tmux-256color "$TERMINAL_KEYS" "$WORK/codes"
tm send-keys -t app b
for ((i = 0; i < 1000; i++)); do
  [ "$(row 1)" = busy ] && break
  sleep 0.01
done
[ "$(row 1)" = busy ] || fail "the program did not get busy"
# Two signals sent together would merge into one: the second press follows the bell of
# the first.
tm send-keys -t app 'C-\'
for ((i = 0; i < 1000; i++)); do
  [ "$(tm display -p -t app '#{window_bell_flag}')" = 1 ] && break
  sleep 0.01
done
tm send-keys -t app 'C-\'
wait_done
expect_status 130
expect_restored
echo "busy: ok"
