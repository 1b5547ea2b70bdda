#!/usr/bin/env bash
# The manual page formats without a single warning (groff with every warning on).
set -euo pipefail
page="$1/man/kaveld.1"
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  exit 1
fi
echo "ok"
