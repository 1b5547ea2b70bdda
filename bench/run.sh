#!/usr/bin/env bash
# bench/run.sh DATA_DIR [ROUNDS]
#
# Times kaveld's benchmark programs beside the programs a user would pick instead, on the
# same data in the same run: first the peers of shared/bench/peers.sh (which writes the
# default data set into DATA_DIR when it has none), then, in interleaved rounds, every
# line of bench/benchmarks.txt. Prints median wall times, peak memory (max RSS) and, for
# each goal "PEER<=RATIO", our median over the peer's with "met" or "MISSED" (the peer's
# time from our rounds when benchmarks.txt runs it there too, else from peers.sh's); a
# benchmark whose command failed in any round is marked FAILED instead.
#
# Environment: BENCH_ONLY (an extended regular expression: only the lines of benchmarks.txt
# whose id matches run, prep lines included), KAVELD_BUILD (build folder, default
# build-bench; it is configured Release with the tests off, so name a folder of its own),
# KAVELD_SHARED (the shared folder holding bench/peers.sh, default ../shared beside the
# repository), BENCH_WORK (scratch folder; default a new one under /tmp, where only the
# summaries and logs are kept afterwards unless BENCH_KEEP=1: a full run writes 2 GB of
# copies and outputs there).
# The figures hold only for this machine, load and data: compare within one run.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
SHARED=${KAVELD_SHARED:-$ROOT/../shared}
mkdir -p "$1"
DATA=$(cd "$1" && pwd)
ROUNDS=${2:-3}
BUILD=$(realpath -m "${KAVELD_BUILD:-$ROOT/build-bench}")
if [ -n "${BENCH_WORK:-}" ]; then
  WORK=$BENCH_WORK
else
  WORK=$(mktemp -d /tmp/kaveld-bench.XXXXXX)
  if [ "${BENCH_KEEP:-0}" != 1 ]; then
    # Keep what tells of the run; drop the table copies, databases and outputs.
    trap 'find "$WORK" -mindepth 1 -maxdepth 1 ! -name log ! -name "*.md" ! -name "*.txt" \
            -exec rm -rf {} +; rm -f "$WORK"/out_*.txt' EXIT
  fi
fi
mkdir -p "$WORK/log" "$WORK/out"
export LC_ALL=C

"$ROOT/scripts/install-deps" --bench
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKAVELD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" >/dev/null
BIN=$BUILD/bench
KAVELD=$BUILD/kaveld
BENCH=$HERE
export DATA BIN KAVELD WORK BENCH

echo "bench: peers ($ROUNDS rounds) into $WORK" >&2
PEERS_WORK=$WORK PEERS_KEEP=1 bash "$SHARED/bench/peers.sh" "$DATA" "$ROUNDS" >/dev/null ||
  echo "bench: peers.sh reported a failed output check (see $WORK/results.md)" >&2

# benchmarks.txt: kind|id|command|goals (comment lines start with #)
kinds=() ids=() cmds=() goals=()
while IFS= read -r line; do
  [[ -z "$line" || "$line" == \#* ]] && continue
  kind=${line%%|*} rest=${line#*|}
  id=${rest%%|*} rest=${rest#*|}
  if [[ "$rest" != *"|"* ]]; then
    echo "bench: benchmarks.txt: the line of $id has no goals field (a last \"|\")" >&2
    exit 2
  fi
  cmd=${rest%|*} goal=${rest##*|}
  [ -n "${BENCH_ONLY:-}" ] && ! [[ "$id" =~ ^(${BENCH_ONLY})$ ]] && continue
  kinds+=("$kind") ids+=("$id") cmds+=("$cmd") goals+=("$goal")
done < "$HERE/benchmarks.txt"
n=${#ids[@]}

cd "$DATA"
for ((k = 0; k < n; k++)); do
  if [ "${kinds[k]}" = prep ]; then
    echo "bench: prep ${ids[k]}" >&2
    bash -c "${cmds[k]}" > "$WORK/log/${ids[k]}.out" 2>&1
  fi
done

: > "$WORK/ours.txt"
: > "$WORK/failed.txt"
for ((r = 0; r < ROUNDS; r++)); do
  echo "bench: round $((r + 1)) of $ROUNDS" >&2
  for ((j = 0; j < n; j++)); do
    k=$(((j + r) % n))
    [ "${kinds[k]}" = prep ] && continue
    id=${ids[k]}
    # Wall time from the shell's microsecond clock: time(1)'s %e has hundredths only,
    # too coarse for the runs that take a few hundredths.
    start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$WORK/time.txt" bash -c "${cmds[k]}" \
      > "$WORK/out/$id.txt" 2>> "$WORK/log/$id.err" || {
      echo "bench: $id failed (see $WORK/log/$id.err)" >&2
      echo "$id" >> "$WORK/failed.txt"
    }
    end=$EPOCHREALTIME
    wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    echo "$id $wall $(tail -n 1 "$WORK/time.txt")" >> "$WORK/ours.txt"
  done
done

# Medians: peers.sh's times.txt has "id wall user sys"; ours.txt has "id wall maxrss_kib".
median() {  # median of column $2 for id $1 in file $3
  awk -v id="$1" -v col="$2" '$1 == id { v[++n] = $col }
    END { if (!n) { print ""; exit }
          for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j+1] = v[j]; v[j+1] = t }
          print (n % 2 ? v[(n+1)/2] : (v[n/2] + v[n/2+1]) / 2) }' "$3"
}
wall_of() {
  local m
  m=$(median "$1" 2 "$WORK/ours.txt")
  [ -n "$m" ] || m=$(median "$1" 2 "$WORK/times.txt")
  echo "$m"
}

{
  echo "# kaveld benchmarks, $(date -u +%Y-%m-%dT%H:%MZ), $ROUNDS rounds, $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
  echo "| id | median s | peak MiB | goal | peer median s | ratio | |"
  echo "|---|---:|---:|---|---:|---:|---|"
  for ((k = 0; k < n; k++)); do
    [ "${kinds[k]}" = prep ] && continue
    id=${ids[k]}
    w=$(wall_of "$id")
    rss=$(median "$id" 3 "$WORK/ours.txt")
    mib=$(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')
    # A time of a run that failed measures nothing: no goal is met by it.
    fails=$(grep -cxF "$id" "$WORK/failed.txt" || true)
    if [ "$fails" -gt 0 ]; then
      echo "| $id | $w | $mib | ${goals[k]} | | | FAILED in $fails of $ROUNDS rounds |"
      continue
    fi
    if [ -z "${goals[k]// /}" ]; then
      echo "| $id | $w | $mib | | | | |"
      continue
    fi
    for g in ${goals[k]}; do
      peer=${g%%<=*} limit=${g#*<=}
      pw=$(wall_of "$peer")
      if [ -z "$pw" ]; then
        echo "| $id | $w | $mib | $g | ? | | no peer time |"
        continue
      fi
      awk -v id="$id" -v w="$w" -v mib="$mib" -v g="$g" -v pw="$pw" -v lim="$limit" 'BEGIN {
        if (pw < 0.001) pw = 0.001
        r = w / pw
        printf "| %s | %s | %s | %s | %s | %.3f | %s |\n", id, w, mib, g, pw, r, (r <= lim ? "met" : "MISSED") }'
    done
  done
  echo
  if [ -n "${BENCH_WORK:-}" ] || [ "${BENCH_KEEP:-0}" = 1 ]; then
    echo "Outputs of each program: $WORK/out/; peers: $WORK/results.md"
  else
    echo "Peers: $WORK/results.md (outputs removed; BENCH_KEEP=1 keeps them)"
  fi
} | tee "$WORK/summary.md"
