#!/usr/bin/env bash
# Installs what the build needs, builds everything (tests and benchmarks) and runs every
# test. KESTROVA_SANITIZE=ON builds and tests with AddressSanitizer and UBSan instead.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
sanitize="${KESTROVA_SANITIZE:-OFF}"
build="$here/build"
[ "$sanitize" = "ON" ] && build="$here/build-sanitize"
extra=()
# The sanitizer pass builds no benchmarks and keeps line tables only (-g1): its stacks still
# name files and lines, and it compiles much faster on CI's two cores.
[ "$sanitize" = "ON" ] && extra=(-DKESTROVA_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_SANITIZE="$sanitize" \
  -DKESTROVA_WERROR="${KESTROVA_WERROR:-OFF}" "${extra[@]}"
cmake --build "$build" -j "$(nproc)"
cd "$build"
if [ "$sanitize" = "ON" ]; then
  # The window tests run the real game on Mesa under Xvfb, whose drivers and D-Bus client
  # leave allocations behind at exit that are not ours: they run without leak detection.
  ctest --output-on-failure -j "$(nproc)" -LE window
  ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$(nproc)" -L window
else
  ctest --output-on-failure -j "$(nproc)"
fi
