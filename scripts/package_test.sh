#!/usr/bin/env bash
# Makes the Debian package from an existing build (build/ or the folder
# given), installs it on this machine with apt, starts the installed game
# under a virtual X display, then purges the package and checks that none of
# its files remain. It installs into /usr, so it runs as root (or with sudo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-"$root/build"}" && pwd)
expected="$root/tests/install/installed_files.txt"
id=$(sed -n 's|^share/applications/\(.*\)\.desktop$|\1|p' "$expected")

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
apt_get() {
    # Waits for the dpkg lock rather than failing while apt runs elsewhere.
    $sudo env DEBIAN_FRONTEND=noninteractive \
        apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"
}

passed=0
pass() {
    echo "ok: $*"
    passed=$((passed + 1))
}
fail() {
    echo "FAIL: $*" >&2
    echo "Package: $passed passed, 1 failed"
    exit 1
}

# True while dpkg holds anything of the package, its configuration included.
package_present() {
    local status
    status=$(dpkg-query -W -f='${Status}' quorvel 2>/dev/null) || return 1
    [[ $status != *not-installed ]]
}

# A package left by an earlier run would hide what this one installs; a
# failed run leaves nothing behind either.
if package_present; then
    echo "Removing the quorvel package installed earlier"
    apt_get purge quorvel
fi
trap 'package_present && apt_get purge quorvel >/dev/null' EXIT

# --- Make the package.
rm -f "$build"/quorvel_*.deb
(cd "$build" && cpack -G DEB) || fail "cpack failed"
debs=("$build"/quorvel_*.deb)
[ -f "${debs[0]}" ] && [ ${#debs[@]} -eq 1 ] || fail "expected one quorvel_*.deb, found: ${debs[*]}"
deb=${debs[0]}
echo "== dpkg-deb -I $(basename "$deb")"
dpkg-deb -I "$deb"
echo "== dpkg -c $(basename "$deb")"
dpkg -c "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorvel ] || fail "package name '$(field Package)'"
[ "$(field Section)" = games ] || fail "section '$(field Section)', expected games"
for name in Maintainer Homepage; do
    [ -n "$(field "$name")" ] || fail "no $name field"
done
# A summary line and an extended description below it.
[ "$(field Description | wc -l)" -ge 2 ] || fail "no extended description"
# Found by dpkg-shlibdeps from the libraries the game links, not listed by hand.
[[ $(field Depends) == *libwxgtk3.2* && $(field Depends) == *libc6* ]] ||
    fail "dependencies do not name the toolkit and the C library: $(field Depends)"
contents=$(dpkg -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)
diff <(sort "$expected") <(echo "$contents") || fail "the package does not hold exactly the expected files"
pass "package $(basename "$deb") made with its metadata and files"

# --- Install it as a user would.
apt_get install "$deb" || fail "apt-get install failed"
[ "$(dpkg-query -W -f='${Status}' quorvel)" = "install ok installed" ] || fail "not installed"
mapfile -t owned < <(dpkg -L quorvel)
files=()
for path in "${owned[@]}"; do
    [ -f "$path" ] && files+=("$path")
done
[ ${#files[@]} -eq "$(grep -c . "$expected")" ] || fail "dpkg -L lists ${#files[@]} files"
pass "installed by apt: ${#files[@]} files"

xvfb-run -a -s '-screen 0 1280x1024x24' \
    bash "$root/tests/e2e/installed_program_test.sh" /usr "$id" ||
    fail "the installed game did not run as expected"
pass "the installed game starts from its desktop entry and shows its window"

# --- Remove it: nothing of it stays.
apt_get purge quorvel || fail "apt-get purge failed"
! package_present || fail "dpkg still knows the package"
for path in "${files[@]}" /usr/share/doc/quorvel; do
    [ ! -e "$path" ] || fail "$path is left after the purge"
done
pass "purged, with all ${#files[@]} files gone"

echo "Package: $passed passed, 0 failed"
