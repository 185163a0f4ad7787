#!/usr/bin/env bash
# Runs the fuzz programs of a fuzz build.
#   run.sh BUILD_DIR SECONDS JOBS [TARGET...]
# Each target runs SECONDS seconds on its seeds, the inputs kept in
# regressions/<target>/ and the corpus it grew before (BUILD_DIR/fuzz-corpus/).
# An input that crashes, overruns, leaks, hangs (10 s) or exhausts memory is
# written to regressions/<target>/, where `make test` replays it from then on.
# At most JOBS targets run at once. A summary line per target goes to stdout
# and to BUILD_DIR/fuzz-summary.txt; the status is non-zero when any target
# found something.
set -uo pipefail

build=$1
seconds=$2
jobs=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < "$build/fuzz_targets.txt"
fi

bash "$here/make_seeds.sh" "$build"
mkdir -p "$build/fuzz-logs"
summary=$build/fuzz-summary.txt
: > "$summary"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export LSAN_OPTIONS=suppressions=$here/../lsan.supp
export SDL_AUDIODRIVER=dummy

# Longest input per target: large enough for the game's own files.
max_len() {
  case $1 in
    video) echo 262144 ;;
    save_block) echo 360384 ;;
    texture | strings | archive) echo 65536 ;;
    *) echo 16384 ;;
  esac
}

run_one() {
  local target=$1
  local corpus=$build/fuzz-corpus/$target
  local kept=$here/regressions/$target
  local seeds=$build/fuzz-seeds/$target
  local log=$build/fuzz-logs/$target.log
  mkdir -p "$corpus" "$kept" "$seeds"
  local started=$SECONDS
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -max_len="$(max_len "$target")" -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$kept/" \
    "$corpus" "$seeds" "$kept" > "$log" 2>&1
  local status=$?
  local ran=$((SECONDS - started))
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  local result="nothing found"
  if [ $status -ne 0 ]; then
    result="FOUND: $(grep -m1 -o 'ERROR: [A-Za-z]*: [^ ]*\|ERROR: libFuzzer: [a-z-]*\|runtime error: .*' "$log" | head -n 1) (see $log)"
  fi
  rmdir "$kept" 2> /dev/null
  printf '%-26s %12s executions in %ss: %s\n' "$target" "${runs:-0}" "$ran" "$result" | tee -a "$summary"
  return $status
}

failed=0
running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
