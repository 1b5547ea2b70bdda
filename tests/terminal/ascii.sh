#!/usr/bin/env bash
# Under a locale that is not UTF-8 the screen shows ASCII look-alikes of lines and blocks.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

PANE_LANG=C start 80 25 tmux-256color "$KAVELD" toolkit
expect_row 1 "##########"
expect_row 2 "#######+-------" 0
expect_row 3 "#######| This window was opened with MAKEBOX" 0
press_last Enter
expect_status 0
expect_restored
echo "ok"
