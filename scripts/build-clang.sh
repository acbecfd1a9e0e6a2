#!/usr/bin/env bash
# Compiles everything (engine, game, apps, tests, benchmarks) with clang 14 and warnings as
# errors in its own build folder (build-clang/), so the tree keeps building with Clang as
# well as GCC. Compiles only: the tests run in the GCC build. KESTROVA_JOBS sets the number
# of parallel compiles (default: every core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-clang"
"$here/scripts/install-deps.sh"
"$here/scripts/ensure-packages.sh" clang-14
# PRE_TEST: the test executables are listed when CTest runs, not after each link, so the
# build never runs them.
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTROVA_WERROR=ON -DKESTROVA_BENCH=ON -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
cmake --build "$build" -j "${KESTROVA_JOBS:-$(nproc)}"
