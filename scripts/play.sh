#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it. Extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_BENCH=OFF
cmake --build "$here/build" --target kestrova -j "$(nproc)"
exec "$here/build/apps/kestrova" "$@"
