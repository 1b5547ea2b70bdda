#!/usr/bin/env bash
# A terminal smaller than 80x25 shows a notice and keeps the keys from the program until
# it is large enough; the screen follows later changes of size, centred.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

resize() { # resize COLS ROWS: the program redraws and waits again
  local before
  before=$(idle_count)
  tm resize-window -t app -x "$1" -y "$2"
  wait_idle_change "$before"
}
expect_notice() {
  capture | grep -qF "The terminal is $1; kaveld needs at least 80x25." ||
    fail "no notice for $1"
}

start 80 24 tmux-256color "$KAVELD" toolkit
expect_notice 80x24
capture | grep -qF 'Please enlarge it, or press Ctrl+\ twice to quit.' || fail "no hint"
press Right # not the program's: YES stays chosen below
expect_notice 80x24
resize 80 25
expect_row 0 " kaveld screen toolkit"
expect_cell 12 33 "Y fg=0 bg=7"
resize 90 27
expect_row 1 "      kaveld screen toolkit"
expect_row 13 "│         YES  NO           │" 28
resize 79 25
expect_notice 79x25
resize 80 25
expect_row 12 "│         YES  NO           │" 23
press_last Enter
expect_status 0
expect_restored
echo "ok"
