#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for SECONDS each over its corpus (seeded from the program's
# resources on the first run), WORKERS processes at a time. A crash, a broken property or a hang
# (longer than 10 s for one input) fails the run; the input is left in BUILD/fuzz/artifacts/ to
# be added under fuzz/regressions/<harness>/.
#
#   fuzz/run.sh BUILD SECONDS WORKERS [parallel]
# "parallel": the harnesses run side by side, one process each (make test); otherwise one after
# another, each with WORKERS processes (make fuzz).
set -euo pipefail
build=$1 seconds=$2 workers=$3 mode=${4:-}
harnesses=(resource_file dialog_template dialog_box messagebox wav icon codepage wsprintf)
out=$build/fuzz
mkdir -p "$out/logs" "$out/artifacts"

run_one() {
  local h=$1 jobs=$2
  local corpus=$out/corpus/$h
  if [[ ! -d $corpus ]]; then
    "$out/fuzz_${h}_replay" --write-seeds "$corpus" >/dev/null
  fi
  mkdir -p "$out/artifacts/$h"
  local fork=()
  [[ $jobs -gt 1 ]] && fork=(-fork="$jobs" -ignore_crashes=0)
  if "$out/fuzz_$h" "${fork[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$out/artifacts/$h/" "$corpus" \
       >"$out/logs/$h.log" 2>&1; then
    local runs
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$out/logs/$h.log" | grep -Eo '[0-9]+$' | tail -1)
    [[ -z $runs ]] && runs=$(grep -Eo '#[0-9]+' "$out/logs/$h.log" | tail -1 | tr -d '#')
    printf 'fuzz %-16s %10s runs in %ss\n' "$h" "${runs:-?}" "$seconds"
  else
    echo "fuzz $h FAILED; see $out/logs/$h.log and $out/artifacts/$h/" >&2
    grep -E 'property broken|ERROR|SUMMARY|timeout' "$out/logs/$h.log" | head -5 >&2
    return 1
  fi
}

failed=0
if [[ $mode == parallel ]]; then
  running=0
  for h in "${harnesses[@]}"; do
    run_one "$h" 1 &
    running=$((running + 1))
    if [[ $running -ge $workers ]]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done
  while [[ $running -gt 0 ]]; do
    wait -n || failed=1
    running=$((running - 1))
  done
else
  for h in "${harnesses[@]}"; do run_one "$h" "$workers" || failed=1; done
fi
exit $failed
