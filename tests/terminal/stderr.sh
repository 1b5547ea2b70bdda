#!/usr/bin/env bash
# Standard error is held back while the screen is up and shown once it is gone, also when
# an uncaught exception ends the program (std::terminate, then SIGABRT).
set -euo pipefail
source "${BASH_SOURCE[0]%/*}/tmux_driver.bash"

start 80 25 tmux-256color "$TERMINAL_KEYS" "$WORK/codes"
press e
! capture | grep -qF "written while the screen is up" || fail "standard error reached the screen"
press_last t
expect_status 134
expect_restored
capture | grep -qF "terminal_keys: written while the screen is up" || fail "the held line is lost"
capture | grep -qF "terminate called after throwing an instance of 'std::logic_error'" ||
  fail "the exception's message is lost"
echo "ok"
