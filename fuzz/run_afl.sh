#!/usr/bin/env bash
# make fuzz: builds the fuzz targets with afl-g++ (classic GCC mode, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs afl-fuzz on every
# target at once for FUZZ_SECONDS seconds (default 1800). Seeds come from
# tests/fuzz/<target>/. Inputs that crashed or hung are copied back into
# tests/fuzz/<target>/ so that CTest replays them from then on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-1800}
build=$root/build-afl
out=${FUZZ_OUT:-$build/findings}
targets=(host_run settings header program)

if ! command -v afl-fuzz >/dev/null; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y afl++; else echo "afl++ is not installed" >&2; exit 1; fi
fi

export AFL_CC_COMPILER=GCC AFL_USE_ASAN=1 AFL_USE_UBSAN=1 AFL_QUIET=1
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=afl-g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORBEN_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0:symbolize=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/$t"
  afl-fuzz -i "$root/tests/fuzz/$t" -o "$out/$t" -m none -t 2000 -V "$seconds" \
    -- "$build/fuzz_$t" @@ >"$out/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

found=0
for t in "${targets[@]}"; do
  stats=$out/$t/default/fuzzer_stats
  if [ -f "$stats" ]; then
    awk -v t="$t" -F' *: *' '$1=="execs_done"{e=$2} $1=="run_time"{r=$2} $1=="saved_crashes"{c=$2} $1=="saved_hangs"{h=$2}
      END{printf "%-9s %8s s  %10s runs  %s crashes  %s hangs\n", t, r, e, c, h}' "$stats"
  else
    echo "$t: afl-fuzz did not run (see $out/$t.log)"; status=1
  fi
  for kind in crashes hangs; do
    for f in "$out/$t/default/$kind"/id:*; do
      [ -e "$f" ] || continue
      cp "$f" "$root/tests/fuzz/$t/$kind-$(basename "$f" | tr ':,' '__')"
      found=1
    done
  done
done
[ "$found" = 0 ] || { echo "inputs that failed were copied into tests/fuzz/; CTest replays them"; status=1; }
exit $status
