#!/usr/bin/env bash
# cmake --install puts the program in bin/, the manual page in share/man/man1/ and the
# demo folder in share/kaveld/demo/, and the installed program runs the installed demo.
set -euo pipefail
source_dir="$1"
build_dir="$2"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
fail() { echo "$1"; exit 1; }
[ -x "$prefix/bin/kaveld" ] || fail "bin/kaveld is not installed"
cmp -s "$source_dir/man/kaveld.1" "$prefix/share/man/man1/kaveld.1" ||
  fail "share/man/man1/kaveld.1 is not the manual page"
for f in "$source_dir"/demo/*; do
  cmp -s "$f" "$prefix/share/kaveld/demo/${f##*/}" || fail "share/kaveld/demo/${f##*/} differs"
done
report=$("$prefix/bin/kaveld" --dir "$prefix/share/kaveld/demo" run CUSTLIST.RPC --output -)
case "$report" in
  *"**  END OF REPORT  **"*) ;;
  *) fail "the installed program did not run the installed demo" ;;
esac
echo "ok"
