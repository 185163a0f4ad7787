#!/usr/bin/env bash
# Runs the fuzz programs of a fuzz build.
#   run.sh BUILD_DIR SECONDS JOBS [TARGET...]
# Each target runs SECONDS seconds on its seeds, the inputs kept in
# regressions/<target>/ and the corpus it grew before (BUILD_DIR/fuzz-corpus/).
# An input that crashes, overruns, leaks, hangs (10 s) or swells memory is
# written to regressions/<target>/, where `make test` replays it from then on.
# Memory is watched three ways: one allocation past FUZZ_MALLOC_MB, the
# process past FUZZ_RSS_MB (libFuzzer's own limits), and each input's growth
# past FUZZ_INPUT_MB, counted block by block (fuzz_memory.h), which catches a
# swelling too brief for the once-a-second RSS check.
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
bash "$here/generate_regressions.sh" "$build/fuzz-generated"
mkdir -p "$build/fuzz-logs"
summary=$build/fuzz-summary.txt
: > "$summary"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
# The game's readers need tens of MB at most for any one input (a 4096 x 4096
# texture decodes into 64 MB); the issue's amplifications took 0.6 to 3 GB.
malloc_mb=${FUZZ_MALLOC_MB:-64}
rss_mb=${FUZZ_RSS_MB:-1024}
export LYRVAN_FUZZ_MEMORY_MB=${FUZZ_INPUT_MB:-256}
export LSAN_OPTIONS=suppressions=$here/../lsan.supp
export SDL_AUDIODRIVER=dummy

# Longest input per target: large enough for the game's own files.
max_len() {
  case $1 in
    video) echo 1048576 ;;
    save_block) echo 360384 ;;
    texture | strings | archive | skin_folder | frontend_sound_samples) echo 65536 ;;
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
  local generated=$build/fuzz-generated/$target
  local dirs=("$corpus" "$seeds" "$kept")
  [ -d "$generated" ] && dirs+=("$generated")
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb="$rss_mb" \
    -malloc_limit_mb="$malloc_mb" -max_len="$(max_len "$target")" -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$kept/" "${dirs[@]}" > "$log" 2>&1
  local status=$?
  local ran=$((SECONDS - started))
  local runs cov features
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  # The coverage libFuzzer last reported: edges ("cov") and features ("ft").
  cov=$(grep -o ' cov: [0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  features=$(grep -o ' ft: [0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  local result="nothing found"
  if [ $status -ne 0 ]; then
    result="FOUND: $(grep -m1 -o 'ERROR: [A-Za-z]*: [^ ]*\|ERROR: libFuzzer: [a-z-]*\|runtime error: .*\|==memory== .*' "$log" | head -n 1) (see $log)"
  fi
  rmdir "$kept" 2> /dev/null
  printf '%-26s %12s executions in %ss, coverage %6s edges %7s features: %s\n' "$target" "${runs:-0}" "$ran" \
    "${cov:-0}" "${features:-0}" "$result" | tee -a "$summary"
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
