#!/usr/bin/env bash
# Puts the source of the installed Bullet (Debian's libbullet-dev) in external/bullet, for the
# build to compile into the game (cmake/KestrovaBullet.cmake says why). apt fetches Debian's
# source package and checks it against the archive's signed index before unpacking it, with a
# source list of its own in a scratch folder: the system's apt setup is left as it is.
# Safe to run again: it does nothing when the source of that version is already there. When
# the source cannot be had, it says so and the build uses the installed libraries instead.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dest="$here/external/bullet"

version="$(dpkg-query -W -f='${source:Version}' libbullet-dev 2>/dev/null || true)"
package="$(dpkg-query -W -f='${source:Package}' libbullet-dev 2>/dev/null || true)"
if [ -z "$version" ] || [ -z "$package" ]; then
  echo "fetch-bullet: libbullet-dev is not installed; the build will look for Bullet by pkg-config" >&2
  exit 0
fi
if [ -f "$dest/.version" ] && [ "$(cat "$dest/.version")" = "$version" ]; then
  exit 0
fi

. /etc/os-release
# The mirror the system's own sources name for this release, else Debian's redirector.
system_mirror() {
  cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v suite="$VERSION_CODENAME" '
    /^URIs:/ { uri = $2 }
    /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite && uri != "") { print uri; exit } }'
  if [ -f /etc/apt/sources.list ]; then
    awk -v suite="$VERSION_CODENAME" '$1 == "deb" && $3 == suite { print $2; exit }' /etc/apt/sources.list
  fi
  return 0
}
mirror="${KESTROVA_DEBIAN_MIRROR:-$(system_mirror | head -n 1)}"
mirror="${mirror:-http://deb.debian.org/debian}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/parts" "$scratch/lists/partial" "$scratch/cache/archives/partial" "$scratch/out"
cat >"$scratch/parts/source.sources" <<EOF
Types: deb-src
URIs: $mirror
Suites: ${VERSION_CODENAME} ${VERSION_CODENAME}-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt_opts=(-q -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$scratch/parts"
  -o "Dir::State::Lists=$scratch/lists" -o "Dir::Cache=$scratch/cache")
if ! apt-get "${apt_opts[@]}" update >"$scratch/log" 2>&1 ||
  ! (cd "$scratch/out" && apt-get "${apt_opts[@]}" source "$package=$version") >>"$scratch/log" 2>&1; then
  echo "fetch-bullet: could not fetch Bullet's source ($package $version); the build uses the installed libraries" >&2
  tail -n 5 "$scratch/log" >&2
  exit 0
fi
unpacked="$(find "$scratch/out" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
if [ ! -f "$unpacked/src/btBulletDynamicsCommon.h" ]; then
  echo "fetch-bullet: the source package has no src/btBulletDynamicsCommon.h; the build uses the installed libraries" >&2
  exit 0
fi
rm -rf "$dest"
mkdir -p "$here/external"
mv "$unpacked" "$dest"
echo "$version" >"$dest/.version"
echo "fetch-bullet: Bullet $version's source is in external/bullet"
