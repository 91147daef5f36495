#!/usr/bin/env bash
# Fetches Debian 13's Firebird 4.0 server, its tools and the libraries they
# need, and unpacks them into <dir>/root, without installing anything into the
# system: apt runs on private lists, cache and status. The tests run a private
# Firebird 4 server from there (tools/builder/LoopbackServer), through Debian
# 13's own loader, since the binaries need its C library.
#
# Usage: scripts/firebird4.sh [dir]   (default ~/.cache/korvat/firebird4)
# Idempotent: a finished tree is marked with <dir>/root/.complete and kept;
# concurrent callers wait for each other. Exits non-zero when it cannot
# download (no network), saying why on stderr.
set -euo pipefail
export LC_ALL=C.UTF-8

dir=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/korvat/firebird4}
root=$dir/root
mkdir -p "$dir"
exec 9>"$dir/.lock"
flock 9

[[ -f $root/.complete ]] && exit 0

apt_dir=$dir/apt
rm -rf "$apt_dir" "$root"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$apt_dir/debs" "$root"
: >"$apt_dir/status"
# The machine's own mirror, as the rest of its packages come from.
mirror=$(bash "$(dirname "$0")/debian-mirror.sh")
mirror=${mirror:-http://deb.debian.org/debian}
echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" >"$apt_dir/sources.list"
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
if ! apt-get "${apt_options[@]}" --error-on=any -qq update >"$apt_dir/update.log" 2>&1; then
  echo "firebird4.sh: cannot reach the Debian archive (no network?):" >&2
  tail -n 2 "$apt_dir/update.log" >&2
  exit 1
fi
packages=(firebird4.0-server firebird4.0-server-core firebird4.0-common firebird4.0-utils libfbclient2
  libtommath1 libtomcrypt1 libre2-11 libabsl20240722 libedit2 libc6 libstdc++6 libgcc-s1)
if ! (cd "$apt_dir/debs" && apt-get "${apt_options[@]}" -qq download "${packages[@]}") >"$apt_dir/download.log" 2>&1; then
  echo "firebird4.sh: cannot download the Firebird 4 packages:" >&2
  tail -n 2 "$apt_dir/download.log" >&2
  exit 1
fi
for deb in "$apt_dir"/debs/*.deb; do
  dpkg-deb -x "$deb" "$root"
done
rm -rf "$apt_dir"
touch "$root/.complete"
