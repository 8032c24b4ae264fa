#!/usr/bin/env bash
# replay_both_ways.sh BUILD TARGET...: checks that a fuzz target run in
# persistent mode gives every input the same coverage as a fresh process
# would. Every seed in tests/fuzz/<target>/ runs through afl-showmap three
# ways: alone in a process of its own, with all the seeds in one process, and
# with all the seeds in one process in the opposite order. A seed whose
# coverage map differs between them is named, with the number of edges that
# differ, and the script fails: something one input left behind changed the
# next one.
#
# Runs in the environment run_afl.sh sets up (AFL_PATH, ASAN_OPTIONS, TMPDIR);
# FUZZ_WARM_UP is set to the seeds, as for afl-fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
work=$build/both-ways
status=0

# showmap INPUT_FOLDER MAP_FOLDER: the coverage map of every input in the
# folder, all run by one process, in the order of their names.
showmap() {
  mkdir -p "$2"
  afl-showmap -q -m none -t 10000 -i "$1" -o "$2" -- "$build/fuzz_$t" >/dev/null 2>&1 || true
}

for t in "$@"; do
  seeds=$root/tests/fuzz/$t
  export FUZZ_WARM_UP=$seeds
  rm -rf "${work:?}/$t"
  mkdir -p "$work/$t/alone" "$work/$t/reversed"
  mapfile -t names < <(cd "$seeds" && ls)
  count=${#names[@]}
  for ((i = 0; i < count; i++)); do
    name=${names[i]}
    mkdir -p "$work/$t/one/$i"
    cp "$seeds/$name" "$work/$t/one/$i/$name"
    showmap "$work/$t/one/$i" "$work/$t/alone"
    # The opposite order: the last name sorts first.
    cp "$seeds/$name" "$work/$t/reversed/$(printf '%06d' $((count - i)))-$name"
  done
  showmap "$seeds" "$work/$t/together"
  showmap "$work/$t/reversed" "$work/$t/reversed-maps"
  differ=0
  for ((i = 0; i < count; i++)); do
    name=${names[i]}
    alone=$work/$t/alone/$name
    if [ ! -s "$alone" ]; then
      echo "$t: $name gave no coverage map when run alone" >&2
      differ=1
      continue
    fi
    for other in "$work/$t/together/$name" "$work/$t/reversed-maps/$(printf '%06d' $((count - i)))-$name"; do
      if [ ! -s "$other" ]; then
        echo "$t: $name gave no coverage map in $(basename "$(dirname "$other")")" >&2
        differ=1
      elif ! cmp -s "$alone" "$other"; then
        edges=$(comm -3 <(sort "$alone") <(sort "$other") | wc -l)
        echo "$t: $name covers $edges edges differently in one process ($(basename "$(dirname "$other")"))" >&2
        differ=1
      fi
    done
  done
  if [ "$differ" = 0 ]; then
    echo "$t: $count seeds, the same coverage alone and in one process, in either order"
  else
    status=1
  fi
done
exit $status
