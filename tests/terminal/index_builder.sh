#!/usr/bin/env bash
# The index builder on an 80x25 terminal, in a copy of demo/: "Build Report Index" in the
# main menu, INVOICE.DBF from the table list, CUSTNO and AMOUNT picked, no scope, the tag
# named, the main menu again, the tag in INVOICE.CDX, and the terminal as it was afterwards.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

cp -R "$SOURCE/demo/." "$WORK"
start 80 25 tmux-256color "$KAVELD"
expect_row 8 "│ │  Create a New Report    │ │" 24
press Down Down Down Down Enter
expect_row 1 "                         [  Select Primary Database  ]"
press Down Enter             # INVOICE.DBF
expect_row 0 "                              BUILD REPORT INDEX"
expect_row 2 "           For Subtotals - Select The Field Which Should Trigger Them"
expect_row 4 "┌─[ Select field(s) to index on ]───────┐" 20
expect_row 18 "└─[ F10 when done            ]──────────┘" 20
expect_row 20 "┌──[ Index key expression        ]──" 5
press Enter                  # CUSTNO
expect_row 21 "│  CUSTNO+ " 5
press Down Down Down Enter   # AMOUNT, three below the field picked last
expect_row 21 "│  CUSTNO+nbr2str(AMOUNT)+ " 5
press F10
expect_row 12 " Create Index Scope" 29
press N
expect_row 11 "Create this index now ? " 28
press Y
expect_row 12 "Name of index: " 34
press 1 A Enter              # a leading digit is refused, and the name asked again
expect_row 9 "Index Name 1A Cannot Be Used" 24
press Enter
expect_row 12 "Name of index: " 34
press DC DC a m t k e y Enter
expect_row 8 "│ │  Create a New Report    │ │" 24
expect_row 1 "                            [  M a i n   M e n u  ]"
press End
press_last Enter
expect_status 0
expect_restored
tags=$("$KAVELD" tags "$WORK/INVOICE.DBF")
case "$tags" in
  *"AMTKEY	CUSTNO+nbr2str(AMOUNT)		ascending"*) ;;
  *) fail "INVOICE.CDX does not hold the new tag: $tags" ;;
esac
echo "ok"
