#!/usr/bin/env bash
# The saved reports on an 80x25 terminal, in a copy of demo/: the main menu's Report
# Execution Menu, the list of definitions, the review screen of CUSTLIST.RPC, no edit, the
# run to the screen to its last wait, "  Run Another Report" declined, back to the main
# menu and the exit.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

cp -R "$SOURCE/demo/." "$WORK"
start 80 25 tmux-256color "$KAVELD"
expect_row 9 "│ │  Report Execution Menu  │ │" 24
press Down Enter
expect_row 1 "                        [  Select Report Definition  ]"
expect_row 7 "CUSTINV.RPC " 34
expect_row 8 "CUSTLIST.RPC" 34
expect_row 24 "             ENTER to Select Report  -  ESC to Return to Main Menu"
press Down Enter
expect_row 1 "                        [  Review Report Description  ]"
expect_row 3 "CUSTOMERS BY STATE AND CITY" 26
expect_row 7 "STATE" 10
expect_row 11 "SINCE" 10
expect_row 17 "QUERY: No Active Query" 28
expect_row 20 " PRIMARY: CUSTOMER.DBF"
expect_row 20 "SECONDARY: NO SECONDARY" 56
press Y
expect_row 1 "                         [  Select Editing Function  ]"
expect_row 11 "No Report Edit  " 32
press Enter
expect_row 12 "                            R e p o r t   R e a d y"
press Enter
expect_row 1 "                          [  Select Type of Output  ]"
press Down Enter
expect_row 9 "│ Spacebar Will Pause Screen Output │" 21
press Enter
expect_row 24 "Press any key to continue..."
press Enter
expect_row 12 "│  Run Another Report   │" 28
press N
expect_row 1 "                            [  M a i n   M e n u  ]"
expect_row 9 "│ │  Report Execution Menu  │ │" 24
[ -f "$WORK/CUSTLIST.RPC" ] || fail "CUSTLIST.RPC is gone"
press End
press_last Enter
expect_status 0
expect_restored
echo "ok"
