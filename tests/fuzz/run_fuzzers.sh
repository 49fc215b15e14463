#!/usr/bin/env bash
# Runs each fuzzer of a fuzz build for a bounded time, from its seed corpus and its regression
# inputs; fails on the first crash, leak or hang, naming the fuzzer and the input it kept.
#   run_fuzzers.sh BUILD_DIR SECONDS_EACH [TARGET...]
# New inputs that reach more code are kept in BUILD_DIR/fuzz-work/<target>/; a crashing input is
# written there as crash-*, to be kept under tests/fuzz/regressions/<target>/ once mended.
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=$2
shift 2
src="$(cd "$(dirname "$0")" && pwd)"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene catalog play_settings scenario journal settings
                                     key_bindings command_line)
failed=()
for t in "${targets[@]}"; do
  fuzzer="$build/tests/fuzz/fuzz_$t"
  work="$build/fuzz-work/$t"
  mkdir -p "$work"
  corpora=("$work" "$build/corpus/$t")
  [ -d "$src/regressions/$t" ] && corpora+=("$src/regressions/$t")
  dict=()
  [ -f "$src/$t.dict" ] && dict=(-dict="$src/$t.dict")
  log="$build/fuzz-work/$t.log"
  # -close_fd_mask=3: the readers' own messages go nowhere; libFuzzer's and the sanitizers' stay.
  # A reader that takes more than 10 s on one input hangs; 2 GB is far past any file's need.
  (cd "$work" && "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=3 -print_final_stats=1 "${dict[@]}" "${corpora[@]}") >"$log" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
  if [ $rc -ne 0 ]; then
    echo "FAIL fuzz_$t (exit $rc): see $log"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5
    failed+=("$t")
  else
    printf 'ok   fuzz_%-14s %8s runs %7s exec/s\n' "$t" "${execs:-?}" "${speed:-?}"
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzzers that failed: ${failed[*]}"; exit 1; }
