#!/usr/bin/env bash
# make fuzz: builds the fuzz targets with afl-g++-fast (AFL++'s GCC plugin,
# with AddressSanitizer and UndefinedBehaviorSanitizer) and runs afl-fuzz on
# every target at once for FUZZ_SECONDS seconds (default 1800). Seeds come
# from tests/fuzz/<target>/ (written by fuzz/make_corpus.py), the key words
# of each target from fuzz/dict/<target>.dict. Inputs that crashed or hung
# are copied back into tests/fuzz/<target>/ so that CTest replays them from
# then on.
#
# The targets run in persistent mode: afl-fuzz hands each input over in
# shared memory to a process that runs up to 10,000 inputs one after the
# other, and the harness (fuzz/fuzz_support.cpp, fuzz/fresh_state.cpp) puts
# the process back as it was between two of them. Before the run every
# target replays its seeds both ways, all in one process and each in a
# fresh one, and every seed must cover the same edges both ways
# (fuzz/replay_both_ways.sh).
#
# The compiler must be GCC: the program's literals become CP932 through
# -fexec-charset, which clang lacks. afl-g++-fast loads AFL++'s plugin into
# GCC, and GCC loads only a plugin built for its own exact build; when the
# plugin that came with afl++ is refused, it is built here once from afl++'s
# source package against gcc-<major>-plugin-dev (installed as root when
# missing) into build-afl/afl-path, beside links to the rest of AFL++'s own
# files, and AFL_PATH points the compiler there.
#
#   FUZZ_SECONDS  how long every target runs (default 1800)
#   FUZZ_TARGETS  the targets to run, separated by blanks (default all:
#                 host_run settings header program append line_reader handover replace)
#   FUZZ_JOBS     afl-fuzz instances per target, one main and the rest
#                 secondaries sharing its queue (default: a quarter of the
#                 processors less two, at least 1)
#   FUZZ_TIMEOUT  the time one input may take, in milliseconds (default 1000;
#                 a seed takes a few milliseconds under the sanitizers)
#   FUZZ_OUT      where afl-fuzz keeps its queues (default build-afl/findings)
#   FUZZ_TMPDIR   where each run makes its scratch folder (default /dev/shm
#                 when it can be written, else the system's temporary folder):
#                 a run writes and empties the work files many times, and on a
#                 disk that takes longer than the run itself. Every afl-fuzz
#                 instance gets a folder of its own there, removed at the end
#                 (see below)
#   FUZZ_BUILD_JOBS  parallel compiles for the build (default: the processors;
#                 make fuzz passes JOBS)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-1800}
timeout=${FUZZ_TIMEOUT:-1000}
cpus=$(nproc 2>/dev/null || echo 4)
jobs=${FUZZ_JOBS:-$(( (cpus - 2) / 4 > 0 ? (cpus - 2) / 4 : 1 ))}
build=$root/build-afl
out=${FUZZ_OUT:-$build/findings}
read -r -a targets <<<"${FUZZ_TARGETS:-host_run settings header program append line_reader handover replace}"

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else echo "needs root: $*" >&2; exit 1; fi
}

if ! command -v afl-fuzz >/dev/null || ! command -v afl-g++-fast >/dev/null; then
  as_root apt-get install -y afl++
fi

# True when afl-g++-fast (with the AFL_PATH in force) builds a program.
plugin_works() {
  local probe
  probe=$(mktemp)
  echo 'int main() { return 0; }' | AFL_QUIET=1 afl-g++-fast -x c++ - -o "$probe" >/dev/null 2>&1
  local ok=$?
  rm -f "$probe"
  return $ok
}

# The plugin built against this GCC, from the source of the afl++ installed.
# The source package comes through apt from the deb-src twins of the
# system's own package sources, in lists of its own (the system's are left
# as they are).
build_plugin() {
  local path=$1 work=$build/afl-src
  local major plugin_dir version helpers
  major=$(g++ -dumpversion | cut -d. -f1)
  plugin_dir=$(g++ -print-file-name=plugin)
  [ -d "$plugin_dir/include" ] || as_root apt-get install -y "gcc-$major-plugin-dev"
  plugin_dir=$(g++ -print-file-name=plugin)
  version=$(dpkg-query -W -f='${Version}' afl++)
  rm -rf "$work"
  mkdir -p "$work/parts" "$work/lists/partial" "$work/cache"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$work/parts/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n -E 's/^deb[[:space:]]/deb-src /p' "$f"
  done >"$work/parts/sources.list"
  local apt=(-o Dir::Etc::SourceList="$work/parts/sources.list" -o Dir::Etc::SourceParts="$work/parts"
             -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache")
  apt-get "${apt[@]}" update >"$work/apt.log" 2>&1
  (cd "$work" && apt-get "${apt[@]}" source "afl++=$version" >>"$work/apt.log" 2>&1)
  local src
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'aflplusplus-*' | head -n 1)
  [ -n "$src" ] || { echo "afl++ source not found (see $work/apt.log)" >&2; exit 1; }
  helpers=$(dirname "$(readlink -f "$(command -v afl-cc)")")/../lib/afl
  rm -rf "$path"
  mkdir -p "$path"
  for f in "$helpers"/*; do ln -s "$(readlink -f "$f")" "$path/$(basename "$f")"; done
  rm -f "$path/afl-gcc-pass.so"
  g++ -O2 -std=c++11 -fPIC -fno-rtti -I"$plugin_dir/include" -I"$plugin_dir" -shared \
    "$src/instrumentation/afl-gcc-pass.so.cc" -o "$path/afl-gcc-pass.so"
}

if ! plugin_works; then
  export AFL_PATH=$build/afl-path
  if ! plugin_works; then
    echo "building AFL++'s GCC plugin for $(g++ -dumpfullversion) in $AFL_PATH"
    build_plugin "$AFL_PATH"
    plugin_works || { echo "afl-g++-fast cannot build with the plugin in $AFL_PATH" >&2; exit 1; }
  fi
fi

export AFL_USE_ASAN=1 AFL_USE_UBSAN=1 AFL_QUIET=1
# A tree set up for another compiler (the classic afl-g++ of earlier runs)
# is set up anew.
if ! grep -qs '^CMAKE_CXX_COMPILER:.*afl-g++-fast$' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=afl-g++-fast -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORBEN_TESTS=ON >/dev/null
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-$cpus}" --target "${targets[@]/#/fuzz_}" >/dev/null

export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1
# The GCC plugin writes a 64 KiB map; without this afl-fuzz scans 8 MiB
# after every run. Allocation stacks are not recorded: a crash is replayed
# under the sanitizer build of CTest for its report. Freed memory waits in a
# quarantine of 16 MiB, not 256, before it is handed out again (a use after
# free is caught meanwhile): one input frees up to about 5 MiB (the program
# walking every screen of a sample log), and a larger quarantine, filled by
# thousands of inputs in one process, makes the allocator hand out memory
# that has long left the processor's caches (64 MiB: a tenth slower, 256 MiB
# a quarter, and fresh pages for every input).
export AFL_MAP_SIZE=65536
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0:symbolize=0:malloc_context_size=0:quarantine_size_mb=16
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1
if [ -n "${FUZZ_TMPDIR:-}" ]; then
  export TMPDIR=$FUZZ_TMPDIR
elif [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

"$root/fuzz/replay_both_ways.sh" "$build" "${targets[@]}"

# Every run starts afresh: what an earlier run found is in tests/fuzz/ already.
# Each target runs its seeds once before the fork server starts
# (FUZZ_WARM_UP), so every process afl-fuzz forks has the caches made.
# Every input makes and removes its scratch folder, which locks the folder
# it is made in: each instance makes them in a folder of its own, not where
# other programs make and remove their files (/dev/shm holds thousands of
# them: there a replay of 3,372 inputs of the program target waited for the
# lock 450 to 830 times and took up to a quarter longer).
mkdir -p "$out"
rm -f "$out/summary.txt"
pids=()
scratches=()
for t in "${targets[@]}"; do
  rm -rf "${out:?}/$t"
  mkdir -p "$out/$t"
  dict=()
  [ -f "$root/fuzz/dict/$t.dict" ] && dict=(-x "$root/fuzz/dict/$t.dict")
  for ((i = 0; i < jobs; i++)); do
    if [ "$i" = 0 ]; then role=(-M main); else role=(-S "second$i"); fi
    scratch=$TMPDIR/orben-fuzz-$t-$i
    mkdir -p "$scratch"
    scratches+=("$scratch")
    TMPDIR=$scratch FUZZ_WARM_UP=$root/tests/fuzz/$t afl-fuzz "${role[@]}" -i "$root/tests/fuzz/$t" -o "$out/$t" -m none -t "$timeout" \
      -V "$seconds" "${dict[@]}" -- "$build/fuzz_$t" >"$out/$t.$i.log" 2>&1 &
    pids+=($!)
  done
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
rm -rf "${scratches[@]}"

# One line per target: the run time of its main instance; the runs, the runs
# a second (every instance's execs_per_sec added up, and the runs over the
# main instance's run time), the crashes and the hangs of all its instances.
found=0
for t in "${targets[@]}"; do
  stats=("$out/$t"/*/fuzzer_stats)
  if [ -f "${stats[0]}" ]; then
    awk -v t="$t" -v n="${#stats[@]}" -F' *: *' '
      $1=="run_time" && FILENAME ~ /\/main\// {r=$2}
      $1=="execs_done" {e+=$2} $1=="execs_per_sec" {s+=$2}
      $1=="saved_crashes" {c+=$2} $1=="saved_hangs" {h+=$2}
      END {printf "%-11s %6s s  %d instances  %10d runs  %8.0f runs/s (%.0f over the run time)  %d crashes  %d hangs\n",
                  t, r, n, e, s, (r > 0 ? e / r : 0), c, h}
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
