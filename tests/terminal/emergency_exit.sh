#!/usr/bin/env bash
# Ctrl+\ twice within two seconds ends the program (status 130, as an interrupt) with the
# terminal put back; one press only beeps.
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

start 80 25 tmux-256color "$KAVELD" toolkit
tm send-keys -t app 'C-\'
press Right # still running and taking keys
expect_cell 12 38 "N fg=0 bg=7"
press_last 'C-\'
expect_status 130
expect_restored
echo "ok"
