#!/usr/bin/env bash
# Fuzzes the readers of outside files under the address and undefined-behaviour sanitizers.
#   tools/fuzz.sh [-j N] [SECONDS] [TARGET...]
# Builds the targets of fuzz/ with clang in build-fuzz/, runs each TARGET (default: all)
# for SECONDS (default 60), N at a time (default 1), then prints one line per target.
# The seeds in fuzz/corpus/TARGET are read, never written: what a run learns stays in
# build-fuzz/corpus/TARGET. A crash, hang or allocation over 256 MB stops that target and
# leaves its input in fuzz/crashes/TARGET-*; replay it with build-fuzz/bin/fuzz_TARGET FILE.
# tools/fuzz.sh --seeds rewrites fuzz/corpus from the fixture generators.
set -euo pipefail
cd "$(dirname "$0")/.."

# The longest input worth trying per target: a little above its largest valid file.
declare -A MaxLen=(
  [medmont_grids]=100000 [medmont_export]=100000 [oculus_pair]=64000 [oculus_export]=4096
  [keratron_pat]=16384 [keratron_map]=65536 [keratron_pup]=2048 [zeiss]=16384 [topcon]=70000
  [exchange_xml]=16384 [exchange_zip]=16384 [user_dat]=4096 [prefs_dat]=4096 [solutions_dat]=4096
  [blendradii]=4096 [order_log]=8192 [spin_settings]=4096)
all=(medmont_grids medmont_export oculus_pair oculus_export keratron_pat keratron_map keratron_pup zeiss
     topcon exchange_xml exchange_zip user_dat prefs_dat solutions_dat blendradii order_log spin_settings)

jobs=1
seeds=false
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    --seeds) seeds=true; shift ;;
    *) break ;;
  esac
done
seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
for t in "${targets[@]}"; do
  [ -n "${MaxLen[$t]:-}" ] || { echo "unknown target: $t (one of: ${all[*]})" >&2; exit 2; }
done

CORVIA_FUZZ=1 tools/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVIA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j 4 --target corvia_fuzz
bin=build-fuzz/bin

if $seeds; then
  rm -rf fuzz/corpus
  "$bin/fuzz_make_seeds" fuzz/corpus
  echo "seeds written to fuzz/corpus"
  exit 0
fi

mkdir -p fuzz/crashes build-fuzz/logs
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:quarantine_size_mb=64}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
# Every input is written to a file: in memory that costs a tenth of what it does on disk.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm

run() {
  local t="$1" dict=()
  mkdir -p "build-fuzz/corpus/$t"
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
  "$bin/fuzz_$t" "build-fuzz/corpus/$t" "fuzz/corpus/$t" "${dict[@]}" -max_total_time="$seconds" \
    -max_len="${MaxLen[$t]}" -timeout=10 -malloc_limit_mb=256 -rss_limit_mb=2048 \
    -artifact_prefix="fuzz/crashes/$t-" -print_final_stats=1 >"build-fuzz/logs/$t.log" 2>&1 || true
}

for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run "$t" &
done
wait

printf '%-16s %12s %9s %8s %8s  %s\n' target executions exec/s cov ft findings
for t in "${targets[@]}"; do
  log="build-fuzz/logs/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  [ -n "$execs" ] || execs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last")
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  findings=$(grep -ohE "^artifact_prefix=.*Test unit written to [^ ]+" "$log" | sed 's/.*written to //' | tr '\n' ' ' || true)
  if [ -z "$findings" ] && ! grep -q '^Done [0-9]* runs' "$log"; then findings="stopped early, see $log"; fi
  printf '%-16s %12s %9s %8s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "${findings:-none}"
done
