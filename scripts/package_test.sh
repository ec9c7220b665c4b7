#!/usr/bin/env bash
# The Debian package, made and checked without changing this machine:
#
#  1. makes the source and binary packages (scripts/package.sh) in
#     BUILD/package/, with the unit tests run by the package build;
#  2. checks what the package holds against tests/install/package_files.txt;
#  3. lintian --pedantic -E -I on the .dsc, the .deb, the -dbgsym .deb and
#     the .changes: not one tag;
#  4. blhc on the build log: no finding; no compile with -Werror;
#  5. makes the packages again from another folder, under another umask and
#     at another time, and compares: the same .deb files, byte for byte
#     (this build runs beside the checks 2 to 4 and 6);
#  6. installs the package, starts the installed game, and removes and
#     purges it inside a throwaway Debian root (tests/install/root_test.sh);
#  7. checks that this machine's own package list (dpkg -l) is the same
#     after all this as before.
#
#     package_test.sh [BUILD]     (BUILD is build/ unless given)
#
# Runs as root: the throwaway root needs debootstrap and chroot. It is made
# once from the archive apt uses and kept as BUILD/package-root.tar.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$source_dir/build"}
mkdir -p "$build"
build=$(cd "$build" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "package_test.sh needs root (debootstrap, chroot)" >&2; exit 1; }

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

machine_packages() {
    dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture} ${Version}\n' | sort
}
"$source_dir/scripts/deps.sh" package
machine_before=$(machine_packages)
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
out="$build/package"
deb="$out/quorvel_${version}_${arch}.deb"
dbgsym="$out/quorvel-dbgsym_${version}_${arch}.deb"
changes="$out/quorvel_${version}_${arch}.changes"
log="$out/quorvel_${version}_${arch}.build"

# --- 1. Make it.
(umask 022 && bash "$source_dir/scripts/package.sh" "$build") >"$build/package.log" 2>&1 ||
    { tail -40 "$build/package.log"; fail "dpkg-buildpackage failed (the whole log: $build/package.log)"; }
for file in "$deb" "$dbgsym" "$changes" "$out/quorvel_$version.dsc" "$out/quorvel_$version.tar.xz"; do
    [ -f "$file" ] || fail "the package build made no $(basename "$file")"
done
grep -E '^[0-9]+% tests passed' "$log" || fail "the package build ran no tests"
pass "source and binary packages made by dpkg-buildpackage, the unit tests passed in the build"

# --- 5. Again, elsewhere, otherwise: the same bytes. The tests do not change
# what is built, so this build leaves them out. It works the processor
# while the checks 2 to 4 and the throwaway root (6), which mostly waits for
# apt and dpkg, go on beside it; it is compared at the end.
again="$build/package-again"
rm -rf "$again"
(umask 002 && DEB_BUILD_OPTIONS=nocheck exec setsid bash "$source_dir/scripts/package.sh" "$again" -b) \
    >"$build/package-again.log" 2>&1 &
again_pid=$!
trap 'kill -- -$again_pid 2>/dev/null || true' EXIT

# --- 2. What it holds.
echo "== dpkg-deb -I $(basename "$deb")"
dpkg-deb -I "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = games ] || fail "section '$(field Section)', expected games"
[ "$(field Version)" = "$version" ] || fail "version '$(field Version)', expected $version"
[ "$(field Homepage)" = "$(sed -n 's/^Homepage: //p' "$source_dir/debian/control")" ] || fail "homepage '$(field Homepage)'"
# Found by dpkg-shlibdeps from the libraries the game links, not listed by hand.
[[ $(field Depends) == *libwxgtk3.2* && $(field Depends) == *libc6* ]] ||
    fail "dependencies do not name the toolkit and the C library: $(field Depends)"
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
diff <(sort "$source_dir/tests/install/package_files.txt") <(echo "$contents") ||
    fail "the package does not hold exactly the files in tests/install/package_files.txt"
dpkg-deb -c "$dbgsym" | grep -c '/usr/lib/debug/.build-id/.*\.debug$' >/dev/null || fail "the -dbgsym package holds no debug symbols"
pass "the package holds the game in /usr/games, its manual page and desktop files; its symbols are in $(basename "$dbgsym")"

# --- 3. lintian, pedantic, with the experimental and informational tags.
# The one tag that one supported release's lintian wants and the other's
# rejects: debian/control states the Policy of Debian 13 and unstable (where
# a package enters Debian), whose lintian calls an older one out of date;
# Debian 12's lintian knows no Policy newer than its own 4.6.2 and calls
# that one newer than it knows. The tag is let pass only where lintian does
# not know the stated version; every other tag counts on both releases.
standards=$(sed -n 's/^Standards-Version: //p' "$source_dir/debian/control")
policy_known=$(python3 - "$standards" /usr/share/lintian/data/debian-policy/releases.json <<'PY'
import json, sys
known = [r["version"] for r in json.load(open(sys.argv[2]))["releases"]]
print("yes" if any(v == sys.argv[1] or v.startswith(sys.argv[1] + ".") for v in known) else "no")
PY
) || fail "lintian's list of Policy versions could not be read"
lintian_skip=()
[ "$policy_known" = yes ] || lintian_skip=(--suppress-tags newer-standards-version)
lintian_out=$(lintian --pedantic -E -I --tag-display-limit 0 "${lintian_skip[@]}" \
    "$changes" "$out/quorvel_$version.dsc" "$deb" "$dbgsym" 2>&1) ||
    { echo "$lintian_out"; fail "lintian reports errors"; }
# As root it says so; that is not a tag.
lintian_out=$(echo "$lintian_out" | grep -vx 'running with root privileges is not recommended!' || true)
[ -z "$lintian_out" ] || { echo "$lintian_out"; fail "lintian reports tags"; }
pass "lintian --pedantic -E -I${lintian_skip[*]:+ ${lintian_skip[*]}}: no tags on the .changes, .dsc, .deb and -dbgsym .deb"

# --- 4. The build flags, as the build log shows them.
blhc_out=$(blhc "$log" 2>&1) || { echo "$blhc_out"; fail "blhc finds build flags missing"; }
[ -z "$blhc_out" ] || { echo "$blhc_out"; fail "blhc reports: $blhc_out"; }
pass "blhc: no findings in the build log"
# Warnings are not errors here: a newer compiler's new warning must not fail
# the package's build. (-Werror=format-security is the hardening's, and stays.)
compiles=$(grep -cE ' -c [^ ]+\.cpp$' "$log" || true)
[ "$compiles" -gt 0 ] || fail "the build log shows no compiler command"
! grep -E ' -c [^ ]+\.cpp$' "$log" | grep -qE -- '-Werror( |$)' ||
    fail "the package was compiled with -Werror"
pass "$compiles compiler commands in the build log, none with -Werror"

# --- 6. Installed, run and purged in a throwaway root.
unshare --mount --propagation private --fork \
    bash "$source_dir/tests/install/root_test.sh" "$build/package-root.tar" "$build/package-root" "$deb" ||
    fail "the package in a throwaway root"
rm -rf "$build/package-root/root"
pass "installed, started and purged in a throwaway Debian root"

# --- 5, its end.
wait $again_pid ||
    { tail -40 "$build/package-again.log"; fail "the second package build failed (log: $build/package-again.log)"; }
trap - EXIT
for file in "$deb" "$dbgsym"; do
    name=$(basename "$file")
    cmp "$file" "$again/package/$name" ||
        fail "$name differs between two builds (compare with diffoscope)"
done
pass "built again from another folder under umask 002: $(basename "$deb") and $(basename "$dbgsym") are byte-identical"

# --- 7. This machine is as it was.
diff <(echo "$machine_before") <(machine_packages) || fail "this machine's package list changed"
pass "this machine's package list (dpkg -l) is the same as before"

echo "Package: $passed passed, 0 failed"
