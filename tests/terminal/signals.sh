#!/usr/bin/env bash
# The terminal is put back when the program is ended by a signal, and the exit status
# names the signal (128 + its number).
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

for sig in TERM INT HUP QUIT ABRT SEGV; do
  start 80 25 tmux-256color "$KAVELD" toolkit
  kill -s "$sig" "$(program_pid)"
  wait_done
  expect_status $((128 + $(kill -l "$sig")))
  expect_restored
  echo "SIG$sig: ok"
done
