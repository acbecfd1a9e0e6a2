#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root) over the engine's, the game's and the apps'
# sources, with the compile commands of a build: scripts/lint.sh [BUILD_DIR], build/ by
# default. Configures the build folder when it has no compile_commands.json yet (no compile
# is needed). Installs clang-tidy-14 when missing. Exits 1 on any finding.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$here/build}")"
if ! command -v run-clang-tidy-14 > /dev/null; then
  echo "Installing: clang-tidy-14"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends clang-tidy-14
fi
if [ ! -f "$build/compile_commands.json" ]; then
  "$here/scripts/install-deps.sh"
  cmake -S "$here" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
fi
# The files argument is a pattern over the compile commands' paths: our sources, not tests.
run-clang-tidy-14 -p "$build" -j "${KESTROVA_JOBS:-$(nproc)}" -quiet \
  -clang-tidy-binary "$(command -v clang-tidy-14)" "^$here/(engine|game|apps)/"
echo "lint: clang-tidy found nothing"
