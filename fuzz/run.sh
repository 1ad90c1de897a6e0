#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for SECONDS over its corpus (seeded from the program's
# resources on the first run). JOBS processes in all: the harnesses run side by side, each with
# JOBS / 8 processes (at least one), at most JOBS harnesses at a time. A crash, a broken property
# or a hang (longer than 10 s for one input) fails the run; the input is left in
# BUILD/fuzz/artifacts/<harness>/, to be added under fuzz/regressions/<harness>/.
#
#   fuzz/run.sh BUILD SECONDS JOBS
set -euo pipefail
build=$1 seconds=$2 jobs=$3
harnesses=(resource_file dialog_template dialog_box messagebox wav icon codepage wsprintf demo)
out=$build/fuzz
mkdir -p "$out/logs" "$out/artifacts"
per=$((jobs / ${#harnesses[@]}))
[[ $per -lt 1 ]] && per=1

run_one() {
  local h=$1 jobs=$2
  local corpus=$out/corpus/$h
  if [[ ! -d $corpus ]]; then
    "$out/fuzz_${h}_replay" --write-seeds "$corpus" >/dev/null
  fi
  mkdir -p "$out/artifacts/$h"
  # A harness that nothing has broken yet has no regressions folder.
  local regressions=()
  [[ -d fuzz/regressions/$h ]] && regressions=(fuzz/regressions/$h)
  local fork=()
  # Fork mode would go on past an out-of-memory, a hang or a crash: each of them is a failure.
  [[ $jobs -gt 1 ]] && fork=(-fork="$jobs" -ignore_ooms=0 -ignore_timeouts=0 -ignore_crashes=0)
  if "$out/fuzz_$h" "${fork[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
       -print_final_stats=1 -artifact_prefix="$out/artifacts/$h/" "$corpus" "${regressions[@]}" \
       >"$out/logs/$h.log" 2>&1; then
    local runs
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$out/logs/$h.log" | grep -Eo '[0-9]+$' | tail -1 || true)
    [[ -z $runs ]] && runs=$(grep -Eo '^#[0-9]+' "$out/logs/$h.log" | tail -1 | tr -d '#' || true)
    printf 'fuzz %-16s %10s runs in %ss (%s processes)\n' "$h" "${runs:-?}" "$seconds" "$jobs"
  else
    echo "fuzz $h FAILED; see $out/logs/$h.log and $out/artifacts/$h/" >&2
    grep -E 'property broken|ERROR|SUMMARY|timeout' "$out/logs/$h.log" | head -5 >&2 || true
    return 1
  fi
}

failed=0
running=0
for h in "${harnesses[@]}"; do
  run_one "$h" "$per" &
  running=$((running + 1))
  if [[ $running -ge $jobs ]]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [[ $running -gt 0 ]]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
