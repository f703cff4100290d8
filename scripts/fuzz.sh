#!/usr/bin/env bash
# Runs one fuzz target under AddressSanitizer and UndefinedBehaviorSanitizer
# and logs the run, so that a campaign can be carried on by anyone, one run
# at a time:
#
#   scripts/fuzz.sh TARGET SECONDS   fuzz TARGET for SECONDS (wall clock)
#   scripts/fuzz.sh --seed TARGET    remake fuzz/corpus/TARGET from the fixtures
#
# TARGET is xml_reader_fuzz, net_file_fuzz, formula_parser_fuzz,
# graph_file_fuzz or pnml_reader_fuzz. A run starts from a working copy of
# fuzz/corpus/TARGET in build/fuzz/campaign/TARGET/corpus (the repository's
# corpus is only read), writes what it finds to
# build/fuzz/campaign/TARGET/findings/, and appends one line to
# fuzz/campaign.tsv: date, target, seconds it ran, CPU seconds, executions,
# findings.
# The fuzzer stops at its first finding; the run then exits with 1.
# On a shared machine, run it as `nice -n 19 scripts/fuzz.sh ...`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

targets=(xml_reader_fuzz net_file_fuzz formula_parser_fuzz graph_file_fuzz pnml_reader_fuzz)
usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS | scripts/fuzz.sh --seed TARGET" >&2
  echo "targets: ${targets[*]}" >&2
  exit 2
}
known() {
  local t
  for t in "${targets[@]}"; do [[ "$t" == "$1" ]] && return 0; done
  return 1
}

seed=false
if [[ "${1:-}" == "--seed" ]]; then
  seed=true
  shift
  [[ $# -eq 1 ]] || usage
else
  [[ $# -eq 2 && "$2" =~ ^[0-9]+$ && "$2" -gt 0 ]] || usage
fi
target="$1"
known "$target" || usage

scripts/deps.sh --fuzz
if [[ ! -f build/fuzz/CMakeCache.txt ]]; then
  cmake --preset fuzz >/dev/null
fi
cmake --build --preset fuzz --target "$target" tessaly-cli
fuzzer="build/fuzz/bin/$target"
campaign="build/fuzz/campaign/$target"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}"

if $seed; then
  # The minimal set of seeds that covers what all of them cover; libFuzzer
  # keeps for each feature the smallest input that has it.
  raw="$campaign/seeds"
  rm -rf "$raw" && mkdir -p "$raw"
  fuzz/make_seeds.sh build/fuzz/bin "$raw"
  rm -rf "fuzz/corpus/$target" && mkdir -p "fuzz/corpus/$target"
  "$fuzzer" -merge=1 "fuzz/corpus/$target" "$raw/$target" 2>"$campaign/merge.log" ||
    { tail -20 "$campaign/merge.log" >&2; exit 1; }
  echo "fuzz/corpus/$target: $(ls "fuzz/corpus/$target" | wc -l) inputs, $(du -sk "fuzz/corpus/$target" | cut -f1) KB"
  exit 0
fi

seconds="$2"
mkdir -p "$campaign/corpus" "$campaign/findings"
cp -n "fuzz/corpus/$target"/* "$campaign/corpus/" 2>/dev/null || true
# libFuzzer also leaves "slow-unit-" files, for inputs that took long by the
# wall clock; on a busy machine they are mostly waits for a processor, so
# they are kept apart and only crashes, leaks, timeouts and running out of
# memory count as findings.
found() { find "$campaign/findings" -type f ! -name 'slow-unit-*' | wc -l; }
before=$(found)
log="$campaign/last-run.log"
status=0
# -timeout catches an input that hangs the reader; it counts wall time, and
# a fuzzer run at nice 19 on a busy machine can wait many seconds for a
# processor, so it is set far above any input's real run (tens of
# milliseconds). -print_final_stats gives the number of executions for the
# log.
/usr/bin/time -f '%e %U %S' -o "$campaign/cpu" \
  "$fuzzer" -max_total_time="$seconds" -timeout=120 -print_final_stats=1 \
  -artifact_prefix="$campaign/findings/" "$campaign/corpus" >"$log" 2>&1 || status=$?

# time puts "Command exited with non-zero status N" before its figures when
# the fuzzer stops at a finding: the figures are on the last line.
ran=$(awk 'END { printf "%.0f", $1 }' "$campaign/cpu")
cpu=$(awk 'END { printf "%.0f", $2 + $3 }' "$campaign/cpu")
executions=$(awk '/stat::number_of_executed_units/ { print $NF }' "$log")
findings=$(( $(found) - before ))
[[ -f fuzz/campaign.tsv ]] || printf 'date\ttarget\tseconds\tcpu_seconds\texecutions\tfindings\n' >fuzz/campaign.tsv
printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%Y-%m-%dT%H:%MZ)" "$target" "$ran" "$cpu" \
  "${executions:-0}" "$findings" >>fuzz/campaign.tsv
tail -3 "$log"
if [[ $status -ne 0 || $findings -gt 0 ]]; then
  echo "fuzz.sh: $target found something; see $log and $campaign/findings/" >&2
  exit 1
fi
