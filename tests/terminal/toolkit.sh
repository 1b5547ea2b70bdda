#!/usr/bin/env bash
# kaveld toolkit on an 80x25 terminal: the window and the MESSYN prompt as drawn, the
# prompt answered with the arrow keys and Enter, and the terminal as it was afterwards.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

start 80 25 tmux-256color "$KAVELD" toolkit
expect_row 0 " kaveld screen toolkit"
expect_row 1 "░░░░░░░░░░"
expect_row 2 "┌──────" 7
expect_row 3 "│ This window was opened with MAKEBOX" 7
expect_row 11 "│Quit the demonstration ?   │" 23
expect_row 12 "│         YES  NO           │" 23
expect_cell 0 1 "k fg=0 bg=6"    # N/BG
expect_cell 1 0 "░ fg=6 bg=4"    # BG/B
expect_cell 12 33 "Y fg=0 bg=7"  # the prompt's choice: N/W
expect_cell 12 38 "N fg=15 bg=4" # W+/B
expect_cell 10 52 "░ fg=8 bg=0"  # the shadow keeps the character, in dark grey

press Right
expect_cell 12 33 "Y fg=15 bg=4"
expect_cell 12 38 "N fg=0 bg=7"
press Left Right Enter # NO: the message box
expect_row 9 "│ The demonstration goes on. │" 25
expect_row 11 "│ Press a key...             │" 25
press x # closes it: the prompt again, YES chosen
expect_row 8 "│ and ends the demonstration." 7
expect_cell 12 33 "Y fg=0 bg=7"
press_last Enter
expect_status 0
expect_restored
echo "ok"
