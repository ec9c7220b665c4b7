#!/usr/bin/env bash
# The README's test command, exactly as CI runs it, on a brand-new minimal
# Debian machine: a throwaway root made by debootstrap (--variant=minbase),
# into which the committed tree (HEAD of this repository) is cloned; then
# `CI=true bash .ci/run` with no standard input, as root inside it. Reports
# the result and the wall time. This machine's own packages (dpkg -l) stay
# as they were.
#
#     fresh_machine_test.sh [--desktop] [RELEASE] [WORKDIR] [-- COMMAND...]
#
# RELEASE is bookworm (Debian 12, the default) or trixie (Debian 13), the
# two releases the game supports, or sid (unstable), where Debian builds its
# packages, e.g. `sid -- bash scripts/build_from_dsc.sh`.
#
# --desktop first adds to the root the font and theme packages that a
# desktop install brings, with the packages they recommend, so that the
# suite meets the fonts of a contributor's desktop and not only Debian's
# minimal set.
#
# WORKDIR is build/fresh-machine/RELEASE unless given; it keeps the pristine
# root as root.tar (made once; later runs need less network), the root of
# the last run (root/, left for a look until the next run) and its log
# (run.log).
# A COMMAND instead of `bash .ci/run` runs that in the clone instead, e.g.
# `-- bash scripts/play.sh`.
#
# Not a CI stage: a whole root inside CI's run would double its time. Run it
# before calling done any change to the dependencies, the scripts or the
# stages (CONTRIBUTING.md).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tests/install/debian_root.sh
. "$source_dir/tests/install/debian_root.sh"
# The fonts and themes that ImageMagick, Ghostscript and a desktop install
# bring beside the one font package the tests install themselves.
desktop_packages=(fonts-liberation fonts-noto-core fonts-droid-fallback fonts-urw-base35 fonts-dejavu-extra
    adwaita-icon-theme gnome-themes-extra)
desktop=false
desktop_note=""
if [ "${1:-}" = --desktop ]; then
    desktop=true
    desktop_note=" with a desktop's fonts"
    shift
fi
release=bookworm
if [ $# -gt 0 ] && [[ " $debian_root_releases " == *" $1 "* ]]; then
    release=$1
    shift
fi
work="$source_dir/build/fresh-machine/$release"
if [ $# -gt 0 ] && [ "$1" != -- ]; then
    work=$1
    shift
fi
command=(bash .ci/run)
if [ $# -gt 0 ] && [ "$1" = -- ]; then
    shift
    [ $# -gt 0 ] && command=("$@")
fi

[ "$(id -u)" -eq 0 ] || { echo "fresh_machine_test.sh needs root (debootstrap, chroot, mounts)" >&2; exit 1; }
for tool in git debootstrap unshare; do
    command -v "$tool" >/dev/null || { echo "fresh_machine_test.sh needs $tool on this machine" >&2; exit 1; }
done
commit=$(git -C "$source_dir" rev-parse HEAD) || { echo "$source_dir is not a git repository" >&2; exit 1; }
[ -z "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ] ||
    echo "Note: changes not committed are not tested; the root gets commit $commit"

machine_packages() {
    dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture} ${Version}\n' | sort
}
machine_before=$(machine_packages)

mkdir -p "$work"
work=$(cd "$work" && pwd)
target="$work/root"
tarball="$work/root.tar"
log="$work/run.log"
made=false
[ -f "$tarball" ] || made=true
machine="a fresh $release machine$desktop_note"
unpack_debian_root "$tarball" "$target" "$work" "$release" || { echo "FAIL: no fresh Debian root" >&2; exit 1; }
$made && keep_debian_root "$tarball" "$target"
# After the root is kept, so that the kept one stays minimal.
if $desktop; then
    echo "Adding the desktop's fonts and themes: ${desktop_packages[*]}"
    { apt_in_debian_root "$target" update &&
        apt_in_debian_root "$target" install -o APT::Install-Recommends=true "${desktop_packages[@]}"; } \
        >"$work/desktop.log" 2>&1 ||
        { tail -20 "$work/desktop.log"; echo "FAIL: the desktop's packages did not install" >&2; exit 1; }
    grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' "$work/desktop.log" || true
fi

git clone -q --no-checkout "$source_dir" "$target/root/quorvel"
git -C "$target/root/quorvel" checkout -q --detach "$commit"
echo "Cloned $commit into $target/root/quorvel; running: ${command[*]}"

# The mounts live in a mount namespace of this run alone, so they go with
# it, even when it is interrupted.
start=$(date +%s)
status=0
unshare --mount --propagation private --fork bash -s -- "$target" "${command[@]}" >"$log" 2>&1 <<'INNER' || status=$?
set -euo pipefail
target=$1
shift
# The root a mount of its own, as a machine's / is: the package test's own
# mount namespace (unshare --propagation private) needs / to be one.
mount --bind "$target" "$target"
mount -t proc proc "$target/proc"
mount --rbind /sys "$target/sys"
mount --rbind /dev "$target/dev"
# This machine's own /tmp: the root shares its network, hence the X
# servers' abstract sockets. xvfb-run -a and Xvfb -displayfd pick a free
# display by the lock files in /tmp, so a private one would hand out
# numbers that this machine's displays already use, and the two would meet.
mount --bind /tmp "$target/tmp"
quoted=$(printf '%q ' "$@")
exec chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 CI=true \
    bash -c "cd /root/quorvel && $quoted" </dev/null
INNER
seconds=$(($(date +%s) - start))
wall=$(printf '%dm %02ds' $((seconds / 60)) $((seconds % 60)))

grep -E '^(=== |ok: |FAIL|Package: |Root: |format: |lint: |[0-9]+% tests passed)' "$log" || true
machine_changed=false
diff <(echo "$machine_before") <(machine_packages) || machine_changed=true
if [ $status -ne 0 ]; then
    echo "--- the last lines of $log:"
    tail -n 40 "$log"
    echo "FAIL: '${command[*]}' on $machine, status $status, in $wall (log: $log)"
    exit 1
fi
# Whoever changed it (this run, or someone else's apt on a shared machine
# meanwhile), the run did not leave this machine as it found it.
$machine_changed &&
    { echo "FAIL: this machine's package list changed during the run (above); the run itself passed in $wall"; exit 1; }
echo "PASS: '${command[*]}' on $machine in $wall (commit $commit; log: $log)"
