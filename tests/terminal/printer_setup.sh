#!/usr/bin/env bash
# The printer set-up on an 80x25 terminal, started in a copy of demo/ with LPT2 printing
# into a file: the port menu (LPT2), the printer list (HP LaserJet Series IIP), the Hewlett
# Packard question, a laser command (Landscape) sent to the file at once, and the main
# menu showing the printer and the port afterwards.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

cp -R "$SOURCE/demo/." "$WORK"
mkdir -p "$WORK/config"
start 80 25 tmux-256color env XDG_CONFIG_HOME="$WORK/config" KAVELD_LPT2="file:$WORK/lpt2.prn" \
  "$KAVELD"
expect_row 20 "                         IBM/Epson & Emulators -> LPT1"
press Down Down Down Enter
expect_row 8 "┌─[Printer Port]┐" 30
expect_row 9 "│     LPT1      │" 30
expect_row 11 "│     COM1      │" 30
press Down Enter
expect_row 1 "              [  Printer Selection for Compressed Print 17cpi  ]"
expect_row 7 "   PRINTER SELECTIONS   " 28
expect_row 10 " IBM/Epson and Emulators" 27
expect_row 24 "                             ENTER Selects Printer"
press Down Down Down Down Enter
case "$(capture)" in
  *"Hewlett Packard Setup"*) ;;
  *) fail "no Hewlett Packard question" ;;
esac
press Y
expect_row 1 "                [  Setup For Hewlett Packard Laser Printers  ]"
expect_row 4 "HP LASER PRINTER SETUP" 28
expect_row 20 "ESC to Exit" 34
press Down Down Down Down Enter
[ "$(od -An -c "$WORK/lpt2.prn" | tr -s ' ')" = " 033 & l 1 O" ] ||
  fail "LPT2 received '$(od -An -c "$WORK/lpt2.prn")', not Esc &l1O"
press Escape
expect_row 20 "                        HP LaserJet Series IIP -> LPT2"
expect_row 8 "│ │  Create a New Report    │ │" 24
press End
press_last Enter
expect_status 0
expect_restored
[ "$(od -An -c "$WORK/lpt2.prn" | tr -s ' ')" = " 033 & l 1 O" ] || fail "more was sent to LPT2"
echo "ok"
