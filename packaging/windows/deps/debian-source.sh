#!/usr/bin/env bash
# Fetches and unpacks one Debian 12 source package into <dir>, through private
# apt lists on the machine's own mirror (nothing in the system changes), and
# prints the unpacked tree's path. The Windows release builds every library it
# ships from these sources.
#   packaging/windows/deps/debian-source.sh <source-package> <dir>
set -euo pipefail
export LC_ALL=C.UTF-8
package=$1
dir=$2
here=$(cd "$(dirname "$0")" && pwd)
apt_dir=$dir/.apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
: >"$apt_dir/status"
mirror=$(bash "$here/../../../scripts/debian-mirror.sh")
mirror=${mirror:-http://deb.debian.org/debian}
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" >"$apt_dir/sources.list"
apt_options=(
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::State::status=$apt_dir/status"
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Acquire::Retries=2"
  -o "Acquire::http::Timeout=20"
  -o "APT::Sandbox::User=root"
)
if [[ ! -f $apt_dir/lists/.updated ]]; then
  if ! apt-get "${apt_options[@]}" --error-on=any -qq update >"$apt_dir/update.log" 2>&1; then
    echo "debian-source.sh: cannot reach the Debian archive (no network?):" >&2
    tail -n 2 "$apt_dir/update.log" >&2
    exit 1
  fi
  touch "$apt_dir/lists/.updated"
fi
mkdir -p "$dir/$package"
if ! (cd "$dir/$package" && apt-get "${apt_options[@]}" -qq source "$package") >"$apt_dir/source-$package.log" 2>&1; then
  echo "debian-source.sh: cannot fetch the source of $package:" >&2
  tail -n 3 "$apt_dir/source-$package.log" >&2
  exit 1
fi
tree=$(find "$dir/$package" -mindepth 1 -maxdepth 1 -type d | head -1)
[[ -n $tree ]] || { echo "debian-source.sh: $package unpacked nothing" >&2; exit 1; }
echo "$tree"
