#!/usr/bin/env bash
# Documents a second through the main job end to end: the document server and the listener of
# ./run.sh, started on a spool whose inbox already holds DOCUMENTS building-control documents
# (each its own submission number), timed from the 10th result the server records to the last.
# Then the limit of the same database work (registration_bench --limit: SQLite's own interface
# and pugixml, two transactions) in the same place. Each place is a folder for everything the
# job keeps: by default one on disk ($TMPDIR or /tmp) and one on tmpfs (/dev/shm).
# Target: at least 500 documents a second on tmpfs.
# Usage: bench/throughput/throughput_bench.sh [BUILD_FOLDER [DOCUMENTS [PLACE ...]]]
#        (BUILD_FOLDER: an optimised build holding the job, default build/release)
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/../.."
build=$(cd "${1:-build/release}" && pwd)
documents=${2:-1000}
shift $(($# > 2 ? 2 : $#))
places=("$@")
[ ${#places[@]} -gt 0 ] || places=("${TMPDIR:-/tmp}" /dev/shm)
bench=$build/bench/registration/registration_bench
sample=standins/zuduzuru/samples/DGSAPFULL.xml
[ -x "$bench" ] || { echo "throughput_bench: $bench is missing" >&2; exit 2; }

run_pid=""
data=""
finish() {
  if [ -n "$run_pid" ] && kill -0 "$run_pid" 2>/dev/null; then
    kill -TERM "$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
  fi
  run_pid=""
  [ -z "$data" ] || rm -rf "$data"
  data=""
}
trap finish EXIT

lines() { [ -f "$1" ] && wc -l <"$1" || echo 0; }
now() { date +%s.%N; }

for place in "${places[@]}"; do
  data=$(mktemp -d "$place/throughput_bench.XXXXXX")
  export XDG_DATA_HOME=$data TMPDIR=$data/tmp
  mkdir -p "$TMPDIR"
  spool=$data/quorvane/zuduzuru
  mkdir -p "$spool/inbox"
  chmod 0700 "$data/quorvane" "$spool" "$spool/inbox"
  for ((i = 1; i <= documents; i++)); do
    sed "s|<SubID>[^<]*</SubID>|<SubID>BENCH-$i</SubID>|" "$sample" >"$spool/inbox/DGSAPFULL.bench-$i.xml"
  done
  expected=$((documents + $(ls standins/zuduzuru/samples/*.xml | wc -l)))
  setsid ./run.sh --no-build "$build" >"$data/run.out" 2>&1 &
  run_pid=$!
  results=$spool/results.jsonl
  start=""
  deadline=$(($(date +%s) + 600))
  while [ "$(lines "$results")" -lt "$expected" ]; do
    if [ -z "$start" ] && [ "$(lines "$results")" -ge 10 ]; then
      start=$(now)
      started_at=$(lines "$results")
    fi
    kill -0 "$run_pid" 2>/dev/null || { cat "$data/run.out" >&2; echo "throughput_bench: the job ended" >&2; exit 1; }
    [ "$(date +%s)" -lt "$deadline" ] || { echo "throughput_bench: not done within 10 minutes" >&2; exit 1; }
    sleep 0.05
  done
  end=$(now)
  registered=$(grep -c '"result":-1' "$results" || true)
  finish
  limit=$("$bench" --limit "$documents" "$place" | tail -n 1)
  awk -v s="$start" -v e="$end" -v n="$((expected - started_at))" -v place="$place" -v reg="$registered" \
    -v limit="$limit" 'BEGIN {
      rate = n / (e - s);
      printf "%s: %.1f documents a second end to end (%d registered); limit %s documents a second; limit/job %.1f\n",
        place, rate, reg, limit, limit / rate }'
done
