#!/usr/bin/env bash
# Fetches and unpacks Debian source packages into a folder, with apt's source lists made at run
# time from this machine's own apt sources (see source-entries.py); the system's apt set-up is
# left as it is. Usage: fetch-sources.sh DIR PACKAGE...
# Each package is unpacked into DIR/src/PACKAGE; one that is there already is not fetched again.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dir=$(mkdir -p "$1" && cd "$1" && pwd)
shift
apt_dir=$dir/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$dir/src"
: >"$apt_dir/sources.list"
python3 "$here/source-entries.py" >"$apt_dir/sources.list.d/debian-src.sources"
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir"
    -o "Dir::Cache::Archives=$apt_dir/archives"
    -o Debug::NoLocking=1
    -o APT::Get::Only-Source=true
)
# apt drops to its own user to download as root; that user cannot write into a build folder.
[ "$(id -u)" -eq 0 ] && apt_options+=(-o APT::Sandbox::User=root)

missing=()
for pkg in "$@"; do
    [ -f "$dir/src/$pkg/.unpacked" ] || missing+=("$pkg")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

echo "web: fetching Debian sources of ${missing[*]}" >&2
apt-get "${apt_options[@]}" -q update >&2
for pkg in "${missing[@]}"; do
    work=$dir/src/.fetch-$pkg
    rm -rf "$work" "$dir/src/$pkg"
    mkdir -p "$work"
    (cd "$work" && apt-get "${apt_options[@]}" -q --download-only source "$pkg" >&2)
    dsc=$(find "$work" -maxdepth 1 -name '*.dsc' | head -n 1)
    [ -n "$dsc" ] || { echo "web: no source package found for $pkg" >&2; exit 1; }
    dpkg-source --no-check --no-copy -x "$dsc" "$dir/src/$pkg" >&2
    basename "$dsc" >"$dir/src/$pkg/.unpacked"
    rm -rf "$work"
done
