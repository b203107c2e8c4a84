#!/usr/bin/env bash
# Runs every fuzzer of a TOLVA_FUZZ build for a given time, a few at once:
#   tools/run_fuzzers.sh BUILD_DIR [SECONDS] [JOBS] [NAME...]
# Each fuzz_NAME starts from tests/fuzz/corpus/NAME and grows its own corpus in
# BUILD_DIR/fuzz-corpus/NAME, kept from one run to the next; inputs that crash land in
# BUILD_DIR/fuzz-crashes/ and the run's output in BUILD_DIR/fuzz-logs/NAME.log. The summary
# gives each target's executions, speed and coverage; the status is 1 when any target failed.
set -uo pipefail
build=${1:?usage: run_fuzzers.sh BUILD_DIR [SECONDS] [JOBS] [NAME...]}
seconds=${2:-600}
jobs=${3:-4}
shift $(( $# < 3 ? $# : 3 ))
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$build"/tests/fuzz/fuzz_*; do
    n=$(basename "$f")
    case "$n" in fuzz_corpus_*) continue ;; esac
    [ -x "$f" ] && names+=("${n#fuzz_}")
  done
fi
if [ ${#names[@]} -eq 0 ]; then
  echo "no fuzzers in $build/tests/fuzz (configure with CXX=clang++ -DTOLVA_FUZZ=ON)" >&2
  exit 2
fi

mkdir -p "$build/fuzz-corpus" "$build/fuzz-crashes" "$build/fuzz-logs"
run_one() {
  local name=$1 build=$2 seconds=$3 top=$4
  mkdir -p "$build/fuzz-corpus/$name"
  # Each fuzzer runs in a scratch folder of its own, so whatever it writes stays there.
  local work
  work=$(mktemp -d) || return 1
  (cd "$work" && "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
     -artifact_prefix="$build/fuzz-crashes/$name-" \
     "$build/fuzz-corpus/$name" "$top/tests/fuzz/corpus/$name") >"$build/fuzz-logs/$name.log" 2>&1
  local status=$?
  rm -rf "$work"
  return $status
}
export -f run_one

printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@" || echo "$1" >>"$0/fuzz-logs/failed"' \
  "$build" {} "$build" "$seconds" "$top"

status=0
printf '%-22s %12s %10s %8s %8s %8s\n' target executions exec/s cov ft corpus
for name in "${names[@]}"; do
  log="$build/fuzz-logs/$name.log"
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)
  execs=$(grep -oE 'stat::number_of_executed_units:[[:space:]]+[0-9]+' "$log" | awk '{print $2}')
  speed=$(grep -oE 'stat::average_exec_per_sec:[[:space:]]+[0-9]+' "$log" | awk '{print $2}')
  cov=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$done_line")
  ft=$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$done_line")
  corpus=$(ls "$build/fuzz-corpus/$name" | wc -l)
  printf '%-22s %12s %10s %8s %8s %8s\n' "$name" "${execs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "$corpus"
done
if [ -s "$build/fuzz-logs/failed" ]; then
  echo "failed (see $build/fuzz-logs/NAME.log and $build/fuzz-crashes/):" $(sort -u "$build/fuzz-logs/failed")
  rm -f "$build/fuzz-logs/failed"
  status=1
fi
exit $status
