#!/usr/bin/env bash
# The package installed, started, removed and purged inside a throwaway
# Debian root, never on this machine:
#
#     root_test.sh ROOT_TARBALL WORKDIR DEB [RELEASE]
#
# ROOT_TARBALL is a minimal root of RELEASE (this machine's Debian release
# unless given: scripts/release.sh tries the one .deb on each release the
# game supports), made by debootstrap from the archive apt uses here the
# first time and kept, with the packages the game needs downloaded into its
# apt cache, so that later runs need no network. The root is unpacked into WORKDIR/root and thrown
# away afterwards. Run by scripts/package_test.sh, as root, in a mount
# namespace of its own (unshare --mount), so that the mounts made for the
# root vanish with it even when the run is interrupted.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tarball=$1
work=$2
deb=$3
release=${4:-}
target="$work/root"

passed=0
pass() {
    echo "ok: $*"
    passed=$((passed + 1))
}
fail() {
    echo "FAIL: $*" >&2
    echo "Root: $passed passed, 1 failed"
    exit 1
}
# shellcheck source=tests/install/debian_root.sh
. "$source_dir/tests/install/debian_root.sh"
in_root() { in_debian_root "$target" "$@"; }
apt_in_root() { apt_in_debian_root "$target" "$@"; }

# What the root holds of Debian's packages, as dpkg -l shows them.
package_list() {
    in_root dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture} ${Version}\n' | sort
}

unpack_debian_root "$tarball" "$target" "$work" "$release" || fail "no Debian root to test in"

# Enough of a system for apt and for the game: the kernel's process table,
# the devices and a private /tmp. They go with this mount namespace.
mount -t proc proc "$target/proc"
mount --rbind /dev "$target/dev"
mount -t tmpfs tmpfs "$target/tmp"

cp "$deb" "$target/tmp/"
package="/tmp/$(basename "$deb")"
# Only what is missing from the cache is fetched; then the root is kept.
cached() { find "$target/var/cache/apt/archives" -name '*.deb' | sort; }
before_download=$(cached)
# A player's Debian has its init system, systemd-sysv: every installed
# system holds it, and apt never removes it once it is there (Protected:
# yes). A minimal root lacks it, and on Debian 13 the game's libraries pull
# it in (dconf's session bus, dbus-user-session, needs systemd), where no
# purge could take it away again. So the root gets it first, once.
if [ "$(in_root dpkg-query -W -f='${Status}' systemd-sysv 2>/dev/null)" != "install ok installed" ]; then
    apt_in_root install --no-install-recommends systemd-sysv >"$work/init.log" 2>&1 ||
        { tail -20 "$work/init.log"; fail "the root's init system (systemd-sysv) did not install"; }
    before_download=""
fi
if ! apt_in_root install --download-only "$package" >"$work/download.log" 2>&1; then
    # A kept root can fall behind the archive the package was built against.
    echo "Bringing the kept root up to date"
    { apt_in_root update && apt_in_root dist-upgrade &&
        apt_in_root install --download-only "$package"; } >>"$work/download.log" 2>&1 ||
        { tail -20 "$work/download.log"; fail "apt-get could not fetch the game's dependencies"; }
    before_download=""
fi
if [ ! -f "$tarball" ] || [ "$before_download" != "$(cached)" ]; then
    keep_debian_root "$tarball" "$target"
fi

packages_before=$(package_list)
# What the root held is the player's own and stays: only what came with the
# game may go with it.
mapfile -t held < <(in_root dpkg-query -W -f='${Package}\n')
in_root apt-mark manual "${held[@]}" >/dev/null || fail "apt-mark could not mark the root's packages as its own"

# --- Install, as a player would.
apt_in_root install --no-install-recommends "$package" >"$work/install.log" 2>&1 ||
    { tail -30 "$work/install.log"; fail "apt-get install failed in the root (log: $work/install.log)"; }
[ "$(in_root dpkg-query -W -f='${Status}' quorvel)" = "install ok installed" ] || fail "not installed"
mapfile -t owned < <(in_root dpkg -L quorvel)
files=()
for path in "${owned[@]}"; do
    [ -f "$target$path" ] && [ ! -L "$target$path" ] && files+=("$path")
done
pass "installed by apt in the $(. "$target/etc/os-release" && echo "$PRETTY_NAME") root with its dependencies: ${#files[@]} files"

# --- Start it from its desktop entry, on this machine's X server, inside the root.
# Debian's Python, which has pytest and PIL.
/usr/bin/python3 -m pytest -q -p no:cacheprovider "$source_dir/tests/e2e/test_installed.py" --root "$target" ||
    fail "the installed game did not run as expected"
pass "the installed game starts from its desktop entry at its size, draws its board, shows its icon, and exits"

# --- Remove it, then purge it and what came only for it: nothing stays.
# apt no longer knows a local package once it is removed, so dpkg purges it.
apt_in_root remove quorvel >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "apt-get remove failed"; }
in_root dpkg --purge quorvel >>"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "dpkg --purge failed"; }
# By default apt keeps what an installed package only recommends or
# suggests: Debian 13's libc6 recommends libidn2-0, and systemd suggests
# libp11-kit0, which the game's libraries bring. Here that is what came
# with the game, and goes.
apt_in_root -o APT::AutoRemove::RecommendsImportant=false -o APT::AutoRemove::SuggestsImportant=false \
    autoremove --purge >>"$work/remove.log" 2>&1 ||
    { cat "$work/remove.log"; fail "apt-get autoremove --purge failed"; }
in_root dpkg-query -W -f='${Status}' quorvel >/dev/null 2>&1 && fail "dpkg still knows the package"
for path in "${files[@]}" /usr/share/doc/quorvel; do
    [ ! -e "$target$path" ] || fail "$path is left after the purge"
done
diff <(echo "$packages_before") <(package_list) ||
    fail "the root's package list differs from before the install"
pass "removed and purged: its ${#files[@]} files are gone and the root's package list is as before"

echo "Root: $passed passed, 0 failed"
