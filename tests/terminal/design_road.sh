#!/usr/bin/env bash
# The road of a new report on an 80x25 terminal, in a copy of demo/: the main menu's
# Create a New Report, the report menu, the parameters form, the table list and the tag
# chooser, the fields and headings of CUSTOMER, the no-totals message, the query prompt,
# the save offer declined, the run to the screen to its last wait, and back to the main
# menu; a second design saved and run to the disk file, read in the viewer; then the exit.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

cp -R "$SOURCE/demo/." "$WORK"
start 80 25 tmux-256color "$KAVELD"
expect_row 8 "│ │  Create a New Report    │ │" 24
press Enter
expect_row 1 "                          [  R e p o r t   M e n u  ]"
expect_row 10 "│ │  Single File Report     │ │" 24
press Enter
expect_row 1 "                         [  Enter Report Parameters  ]"
expect_row 7 "DESCRIPTION:" 9
press c u s t o m e r s Enter
expect_row 7 "DESCRIPTION: CUSTOMERS" 9
press PageDown
expect_row 1 "                         [  Select Primary Database  ]"
expect_row 7 "CUSTOMER.DBF" 34
expect_row 24 " F3-Restart"
press Enter
expect_row 12 "Tag Name.........: CUSTNO" 4
press Enter
expect_row 1 "                     [  Choose Primary Database Fields  ]"
press Enter Down Enter
expect_row 18 "│ CUSTNO,NAME," 1
press F10
expect_row 5 "CUSTNO" 27
press Enter Enter
expect_row 9 "│  No Totals or Calcs to Process  │" 22
press Space
expect_row 1 "        [  Establish Record Select / Omit Criteria for Primary File  ]"
press N
expect_row 1 "                         [  Save Report Definition  ]"
press N
expect_row 12 "                            R e p o r t   R e a d y"
press Enter
expect_row 1 "                          [  Select Type of Output  ]"
press Down Enter
expect_row 9 "│ Spacebar Will Pause Screen Output │" 21
press Enter
expect_row 22 "                             **  END OF REPORT  **"
expect_row 24 "Press any key to continue..."
press Enter
expect_row 1 "                            [  M a i n   M e n u  ]"
expect_row 8 "│ │  Create a New Report    │ │" 24

# A second design, saved and run to the disk file, read in the viewer.
press Enter Enter PageDown Enter Enter
expect_row 1 "                     [  Choose Primary Database Fields  ]"
press Down Enter F10 Enter
expect_row 9 "│  No Totals or Calcs to Process  │" 22
press Space N Y
expect_row 12 "│ Report Name │" 34
press N A M E S Enter
expect_row 12 "                            R e p o r t   R e a d y"
press Enter Down Down Enter Enter
expect_row 2 "  ┌─[REPORT.TXT]"
expect_row 8 "  │    NAME"
press Escape
expect_row 1 "                            [  M a i n   M e n u  ]"
[ -f "$WORK/NAMES.RPC" ] || fail "NAMES.RPC was not saved"
press End
press_last Enter
expect_status 0
expect_restored
echo "ok"
