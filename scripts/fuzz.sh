#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang 14, AddressSanitizer and UBSan in
# build-fuzz, and runs each one briefly from its seed corpus, so that a change which makes one
# crash fails CI. Faults already known and being fixed are let through (see fuzz/README.md).
#
#   scripts/fuzz.sh                 every target, FUZZ_SECONDS (default 60) shared among them
#   scripts/fuzz.sh content job     only these targets
#
# New inputs found go to build-fuzz/corpus/<target>; a crashing input to
# build-fuzz/findings/<target>/, with the command to replay it printed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/install-deps.sh" "$here/scripts/fuzz-packages.txt"

all=(content objects job savegame model script cmdline)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
total="${FUZZ_SECONDS:-60}"
each=$(( total / ${#targets[@]} ))
[ "$each" -lt 1 ] && each=1

build="$here/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTROVA_FUZZ=ON -DKESTROVA_BENCH=OFF -DKESTROVA_WERROR="${KESTROVA_WERROR:-OFF}" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
# The game's programs too, so this is also the clang build of everything the game ships.
apps=()
for app in kestrova kestrova-server kestrova-bots; do
  grep -q "add_executable(${app}[ )]" "$here/apps/CMakeLists.txt" 2>/dev/null && apps+=("$app")
done
cmake --build "$build" --target $(printf '%s_fuzzer ' "${targets[@]}") "${apps[@]}" -j "${KESTROVA_JOBS:-$(nproc)}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
ubsan="halt_on_error=1:print_stacktrace=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-$ubsan}"

failed=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  kind="$t"
  [ "$t" = objects ] && kind=content  # the same content files, brought to life
  dict=()
  [ -f "$here/fuzz/$kind.dict" ] && dict=(-dict="$here/fuzz/$kind.dict")
  echo "== fuzzing $t for ${each}s"
  # The first folder takes the new inputs; the seeds in the repository stay as they are.
  if ! "$build/fuzz/${t}_fuzzer" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$corpus" "$here/fuzz/corpus/$kind" \
      >"$build/$t.log" 2>&1; then
    tail -n 60 "$build/$t.log"
    for f in "$findings"/*; do
      [ -f "$f" ] && echo "replay: $build/fuzz/${t}_fuzzer $f"
    done
    failed+=("$t")
  else
    grep -E '^stat::number_of_executed_units' "$build/$t.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found a fault in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: no fault found in ${targets[*]}"
