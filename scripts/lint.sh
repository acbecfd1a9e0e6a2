#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root) over the engine's, the game's and the apps'
# sources, with the compile commands of a build: scripts/lint.sh [BUILD_DIR], by default the
# clang build of scripts/build-clang.sh (build-clang/). Configures that folder with clang 14
# when it has no compile_commands.json yet (nothing needs compiling first). KESTROVA_JOBS
# sets the number of parallel runs (default: every core). KESTROVA_LINT_QUICK=1 leaves out
# the static analyser's path-sensitive checks (clang-analyzer-*), which take most of the
# time: CI runs the quick set on its two cores. KESTROVA_LINT_FOLDERS (a pattern, default
# engine|game|apps) chooses the folders. Exits 1 on any finding.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$here/build-clang}")"
"$here/scripts/ensure-packages.sh" clang-tidy-14
if [ ! -f "$build/compile_commands.json" ]; then
  "$here/scripts/install-deps.sh"
  "$here/scripts/ensure-packages.sh" clang-14
  cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
fi
# The files argument is a pattern over the compile commands' paths: our sources, not tests.
quick=()
[ "${KESTROVA_LINT_QUICK:-0}" = 1 ] && quick=(-checks=-clang-analyzer-*)
run-clang-tidy-14 -p "$build" -j "${KESTROVA_JOBS:-$(nproc)}" -quiet "${quick[@]}" \
  -clang-tidy-binary "$(command -v clang-tidy-14)" "^$here/(${KESTROVA_LINT_FOLDERS:-engine|game|apps})/"
echo "lint: clang-tidy found nothing"
