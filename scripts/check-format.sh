#!/usr/bin/env bash
# Checks that the C++ sources follow .clang-format (clang-format --dry-run -Werror) and lists
# the files that drift; fix one with `clang-format -i FILE`. Installs clang-format-14 when
# missing. Exits 1 when any file drifts.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
"$here/scripts/ensure-packages.sh" clang-format-14

folders=()
for dir in engine game apps tests bench fuzz; do
  [ -d "$dir" ] && folders+=("$dir")
done
mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \
  -o -name '*.cc' -o -name '*.inl' \) | sort)

drifted=()
for file in "${files[@]}"; do
  clang-format-14 --dry-run -Werror "$file" > /dev/null 2>&1 || drifted+=("$file")
done

if [ ${#drifted[@]} -gt 0 ]; then
  printf '%s\n' "${drifted[@]}"
  echo "format: ${#drifted[@]} of ${#files[@]} files drift from .clang-format (clang-format -i FILE fixes one)"
  exit 1
fi
echo "format: all ${#files[@]} files follow .clang-format"
