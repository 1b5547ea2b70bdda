#!/usr/bin/env bash
# The report writer on an 80x25 terminal, started in a copy of demo/: the main menu as
# drawn in the demo's colours, F1's help text in the viewer and back, Escape, the exit, and
# the terminal as it was afterwards.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

cp -R "$SOURCE/demo/." "$WORK"
start 80 25 tmux-256color "$KAVELD"
expect_row 0 "                     Kaveld Report Writer  -  Demo Tables"
expect_row 1 "                            [  M a i n   M e n u  ]"
expect_row 7 "│ ┌────────[Select]─────────┐ │" 24
expect_row 8 "│ │  Create a New Report    │ │" 24
expect_row 14 "│ │  Exit Report Writer     │ │" 24
expect_row 20 "                         IBM/Epson & Emulators -> LPT1"
expect_row 24 "  F1-Help"
case "$(row 24)" in
  *"Current Disk Directory: ${WORK#/}"*) ;;
  *) fail "row 24 does not show the directory ${WORK#/}: '$(row 24)'" ;;
esac
expect_cell 0 21 "K fg=15 bg=0"  # the title in W+/N
expect_cell 1 0 "  fg=0 bg=7"    # the base colour N/W
expect_cell 6 24 "┌ fg=15 bg=4"  # the outer box in W+/B
expect_cell 8 29 "C fg=15 bg=4"  # the highlight: the base colour's enhanced pair
expect_cell 9 29 "R fg=0 bg=7"
expect_cell 20 25 "I fg=11 bg=0" # the printer in +GR/N

press F1
expect_row 3 "  ┌─[KAVELD.DOC]───"
expect_row 4 "  │                      KAVELD REPORT WRITER  -  HELP"
expect_row 21 "  │ [↑↓→← PGUP PGDN HOME END] [ESC to quit]"
press Down
expect_row 4 "  │                                                                          │"
press Escape
expect_row 8 "│ │  Create a New Report    │ │" 24
expect_cell 8 29 "C fg=15 bg=4"
press Down Escape
expect_cell 8 29 "C fg=15 bg=4"
expect_cell 9 29 "R fg=0 bg=7"
press End
expect_cell 14 29 "E fg=15 bg=4"
press_last Enter
expect_status 0
expect_restored
echo "ok"
