#!/usr/bin/env bash
# make fuzz: builds the fuzz targets with afl-g++ (classic GCC mode, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs afl-fuzz on every
# target at once for FUZZ_SECONDS seconds (default 1800). Seeds come from
# tests/fuzz/<target>/ (written by fuzz/make_corpus.py), the key words of
# each target from fuzz/dict/<target>.dict. Inputs that crashed or hung are
# copied back into tests/fuzz/<target>/ so that CTest replays them from then
# on.
#
#   FUZZ_SECONDS  how long every target runs (default 1800)
#   FUZZ_TARGETS  the targets to run, separated by blanks (default all:
#                 host_run settings header program append line_reader handover replace)
#   FUZZ_JOBS     afl-fuzz instances per target, one main and the rest
#                 secondaries sharing its queue (default: a quarter of the
#                 processors less two, at least 1)
#   FUZZ_TIMEOUT  the time one input may take, in milliseconds (default 1000;
#                 a seed takes a few tens of milliseconds under the sanitizers)
#   FUZZ_OUT      where afl-fuzz keeps its queues (default build-afl/findings)
#   FUZZ_TMPDIR   where each run makes its scratch folder (default /dev/shm
#                 when it can be written, else the system's temporary folder):
#                 a run writes and empties the work files many times, and on a
#                 disk that takes longer than the run itself
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-1800}
timeout=${FUZZ_TIMEOUT:-1000}
cpus=$(nproc 2>/dev/null || echo 4)
jobs=${FUZZ_JOBS:-$(( (cpus - 2) / 4 > 0 ? (cpus - 2) / 4 : 1 ))}
build=$root/build-afl
out=${FUZZ_OUT:-$build/findings}
read -r -a targets <<<"${FUZZ_TARGETS:-host_run settings header program append line_reader handover replace}"

if ! command -v afl-fuzz >/dev/null; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y afl++; else echo "afl++ is not installed" >&2; exit 1; fi
fi

export AFL_CC_COMPILER=GCC AFL_USE_ASAN=1 AFL_USE_UBSAN=1 AFL_QUIET=1
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=afl-g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORBEN_TESTS=ON >/dev/null
cmake --build "$build" -j"$cpus" --target "${targets[@]/#/fuzz_}" >/dev/null

export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1
# The classic instrumentation writes a 64 KiB map; without this afl-fuzz
# scans 8 MiB after every run. Allocation stacks are not recorded: a crash
# is replayed under the sanitizer build of CTest for its report.
export AFL_MAP_SIZE=65536
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0:symbolize=0:malloc_context_size=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1
if [ -n "${FUZZ_TMPDIR:-}" ]; then
  export TMPDIR=$FUZZ_TMPDIR
elif [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

# Every run starts afresh: what an earlier run found is in tests/fuzz/ already.
mkdir -p "$out"
rm -f "$out/summary.txt"
pids=()
for t in "${targets[@]}"; do
  rm -rf "${out:?}/$t"
  mkdir -p "$out/$t"
  dict=()
  [ -f "$root/fuzz/dict/$t.dict" ] && dict=(-x "$root/fuzz/dict/$t.dict")
  for ((i = 0; i < jobs; i++)); do
    if [ "$i" = 0 ]; then role=(-M main); else role=(-S "second$i"); fi
    afl-fuzz "${role[@]}" -i "$root/tests/fuzz/$t" -o "$out/$t" -m none -t "$timeout" \
      -V "$seconds" "${dict[@]}" -- "$build/fuzz_$t" @@ >"$out/$t.$i.log" 2>&1 &
    pids+=($!)
  done
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

# One line per target: the run time of its main instance, and the runs,
# crashes and hangs of all its instances together.
found=0
for t in "${targets[@]}"; do
  stats=("$out/$t"/*/fuzzer_stats)
  if [ -f "${stats[0]}" ]; then
    awk -v t="$t" -v n="${#stats[@]}" -F' *: *' '
      $1=="run_time" && FILENAME ~ /\/main\// {r=$2}
      $1=="execs_done" {e+=$2} $1=="saved_crashes" {c+=$2} $1=="saved_hangs" {h+=$2}
      END {printf "%-9s %6s s  %d instances  %10d runs  %d crashes  %d hangs\n", t, r, n, e, c, h}
    ' "${stats[@]}" | tee -a "$out/summary.txt"
  else
    echo "$t: afl-fuzz did not run (see $out/$t.*.log)"; status=1
  fi
  for kind in crashes hangs; do
    for f in "$out/$t"/*/"$kind"/id:*; do
      [ -e "$f" ] || continue
      instance=$(basename "$(dirname "$(dirname "$f")")")
      cp "$f" "$root/tests/fuzz/$t/$kind-$instance-$(basename "$f" | tr ':,' '__')"
      found=1
    done
  done
done
[ "$found" = 0 ] || { echo "inputs that failed were copied into tests/fuzz/; CTest replays them"; status=1; }
exit $status
