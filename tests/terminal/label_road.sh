#!/usr/bin/env bash
# The label road on an 80x25 terminal, in a copy of demo/: the main menu's Process Mail
# Labels, the table list and the tag chooser, no query, the label workbench's menu, a new
# label file, its contents from the field list, saved, the labels printed to the port
# LPT1 (a file), back to the main menu; then the exit and the terminal as it was.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

cp -R "$SOURCE/demo/." "$WORK"
start 80 25 tmux-256color env XDG_CONFIG_HOME="$WORK/config" KAVELD_LPT1="file:$WORK/lpt1.prn" \
    "$KAVELD"
expect_row 10 "│ │  Process Mail Labels    │ │" 24
press Down Down Enter
expect_row 1 "                         [  Select Primary Database  ]"
press Enter                  # CUSTOMER.DBF
expect_row 12 "Tag Name.........: CUSTNO" 4
press Enter
expect_row 12 "│  Query Database   │" 30
press N
expect_row 0 "         Label File        Modifications        Printing        Quit"
expect_row 3 "│Create New Label File │" 9
expect_row 24 "                                Label file : []"

press C                      # Create New Label File
expect_row 12 "Name of label file:" 32
press r o a d Enter
expect_row 24 "                            Label file : [ROAD.LBL]"
[ "$(stat -c %s "$WORK/ROAD.lbl")" = 1034 ] || fail "ROAD.lbl is not 1034 bytes"

press Right Enter            # Contents
expect_row 3 "    ┌─[ F10 when done | F2 for field list | F3 for HELP]"
expect_row 5 "│ Line 01 " 4
press F2
expect_row 8 "┌[Select Field]" 30
press Down Enter             # NAME
expect_row 5 "│ Line 01 NAME " 4
press Down F2 Down Down Enter
expect_row 6 "│ Line 02 CITY " 4
press Down F2 Enter          # CUSTNO
press F10
expect_row 7 "│  Save changes   │" 30
press Enter

press Right Enter            # Print Labels
expect_row 5 "┌[Starting record..]" 28
press Down Enter             # from the beginning, in the order of the tag
expect_row 12 "│ Maximum labels to Print (ENTER for rest) : │" 18
press 2 Enter
expect_row 9 "│ Process Complete │" 30
press Enter
expect_row 0 "         Label File        Modifications        Printing        Quit"
lines=$(tr -d '\r' < "$WORK/lpt1.prn" | sed -n '2,4p;8,10p' | sed 's/ *$//' | tr '\n' '|')
[ "$lines" = "SANCHEZ, JASON P.|CHICAGO|032154|MORRIS, AMY Z.|AUSTIN|053214|" ] ||
    fail "the labels printed: $lines"

press Escape
expect_row 11 "│  Exit Label Print   │" 28
press Enter
expect_row 1 "                            [  M a i n   M e n u  ]"
press End
press_last Enter
expect_status 0
expect_restored
echo "ok"
