#!/usr/bin/env bash
# kaveld query on an 80x25 terminal: a condition built from the menus, counted, saved to
# QUERIES.DBF, zapped and restored from there, and the terminal as it was afterwards.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

cp "$SOURCE/demo/INVOICE.DBF" "$WORK/INVOICE.DBF"
start 80 25 tmux-256color "$KAVELD" query INVOICE.DBF
expect_row 1 " ┌───[Online Query Builder]───"
expect_row 2 " │ Build a new Query "

press Enter                  # Build a new Query
expect_row 5 "[Pick Field]" 22
press Down Down Down Enter   # AMOUNT
expect_row 5 "[Pick Operation]" 22
press Down Down Down Enter   # >
expect_row 11 "VALUE TO COMPARE " 10
expect_row 12 "(NUMBER)" 10
press 5 0 0 Enter
expect_row 6 " DONE " 21
press D
expect_row 19 "  (AMOUNT>500.00)" 3

press C                      # Count
expect_row 5 "[Count matches for Query:]" 22
expect_row 7 "        98 matches found  " 35
press Enter

press S                      # Save, described as BIG
expect_row 12 "Enter a description for this query" 22
press B I G Enter
[ -f "$WORK/queries.dbf" ] || fail "no queries.dbf was written"

press Z                      # Zap: the query is gone
expect_row 19 "                   " 3
press R                      # Restore: the saved description listed
expect_row 8 "BIG " 21
press Enter
expect_row 19 "(AMOUNT>500.00)" 3

press_last Q
expect_status 0
expect_restored
echo "ok"
