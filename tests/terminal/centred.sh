#!/usr/bin/env bash
# On a terminal larger than 80x25 the screen sits in the middle on black; the prompt is
# answered there.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

start 100 30 tmux-256color "$KAVELD" toolkit # 2 rows above, 10 columns to the left
[ -z "$(row 0)" ] && [ -z "$(row 1)" ] || fail "rows above the screen are not blank"
expect_row 2 "           kaveld screen toolkit"
expect_cell 2 9 "  fg=0 bg=0"
expect_cell 2 10 "  fg=0 bg=6"
expect_row 26 "           Left/Right: choose"
expect_row 14 "│         YES  NO           │" 33
expect_cell 14 43 "Y fg=0 bg=7"
press Right
expect_cell 14 48 "N fg=0 bg=7"
press Enter
expect_row 11 "│ The demonstration goes on. │" 35
press x
press_last Enter
expect_status 0
expect_restored
echo "ok"
