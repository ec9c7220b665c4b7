# A minimal Debian root of this machine's release, or of another one named,
# for throwaway runs: made by debootstrap (--variant=minbase) from the archive
# apt uses here, with the same suites apt uses (updates and security too),
# brought up to date, and kept as a tarball so that later runs need little
# network. Sourced by tests/install/root_test.sh, scripts/release.sh
# and scripts/fresh_machine_test.sh; run as root.

# Runs a command inside the root at $1 with a plain environment.
in_debian_root() {
    local target=$1
    shift
    chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
        LC_ALL=C.UTF-8 "$@"
}

apt_in_debian_root() {
    local target=$1
    shift
    in_debian_root "$target" apt-get -y -q -o APT::Sandbox::User=root -o DPkg::Lock::Timeout=600 "$@"
}

# The releases the game supports (README.md): Debian 12 and 13, served by
# the one .deb made on Debian 12.
debian_supported_releases="bookworm trixie"
# The releases a root can be made of, from this machine's archive: the
# supported ones and unstable (for building the source package as Debian's
# build daemons do). Debian 12's debootstrap knows all three.
debian_root_releases="$debian_supported_releases sid"

# The apt source lines for RELEASE, from the archives apt uses on this
# machine: each of the machine's suites (the release, -updates, -security)
# under RELEASE's name. Unstable has no -updates or -security suite.
debian_root_sources() {
    local release=$1 own
    own=$(. /etc/os-release && echo "$VERSION_CODENAME")
    apt-get indextargets --format '$(REPO_URI) $(CODENAME) $(TARGET_OF) $(COMPONENT)' |
        awk -v own="$own" -v release="$release" '
            index($2, own) == 1 && $3 == "deb" {
                suite = release substr($2, length(own) + 1)
                if (release == "sid" && suite != "sid") next
                print "deb " $1 " " suite " " $4
            }' | sort -u
}

# make_debian_root TARGET LOGDIR [RELEASE]: a fresh root in TARGET of RELEASE
# (this machine's own unless given); says why on failure.
make_debian_root() {
    local target=$1 logs=$2 release=${3:-} mirror
    [ -n "$release" ] || release=$(. /etc/os-release && echo "$VERSION_CODENAME")
    [[ " $debian_root_releases " == *" $release "* ]] ||
        { echo "no root of '$release': one of $debian_root_releases" >&2; return 1; }
    command -v debootstrap >/dev/null || { echo "debootstrap is not installed" >&2; return 1; }
    mirror=$(debian_root_sources "$release" | awk -v suite="$release" '$3 == suite {print $2; exit}')
    [ -n "$mirror" ] || { echo "apt has no Debian archive configured here" >&2; return 1; }
    echo "Making a $release root from $mirror"
    rm -rf "$target"
    mkdir -p "$target/etc/apt/apt.conf.d"
    # The archive serves unstable's Release file past its Valid-Until date.
    if [ "$release" = sid ]; then
        echo 'Acquire::Check-Valid-Until "false";' >"$target/etc/apt/apt.conf.d/50valid-until"
    fi
    debootstrap --variant=minbase "$release" "$target" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
        { tail -20 "$logs/debootstrap.log"; echo "debootstrap failed" >&2; return 1; }
    debian_root_sources "$release" >"$target/etc/apt/sources.list"
    cp /etc/resolv.conf "$target/etc/resolv.conf"
    # Brought up to date first, so that what is installed later upgrades
    # nothing that removing it would leave behind.
    { apt_in_debian_root "$target" update && apt_in_debian_root "$target" dist-upgrade; } \
        >"$logs/root-update.log" 2>&1 ||
        { tail -20 "$logs/root-update.log"; echo "bringing the root up to date failed" >&2; return 1; }
}

# unpack_debian_root TARBALL TARGET LOGDIR [RELEASE]: the kept root, or a new
# one (which the caller keeps with keep_debian_root once it holds what it
# should).
unpack_debian_root() {
    local tarball=$1 target=$2 logs=$3 release=${4:-}
    mkdir -p "$logs"
    if [ -f "$tarball" ]; then
        rm -rf "$target"
        mkdir -p "$target"
        tar -C "$target" -xf "$tarball"
    else
        echo "(once; it is kept in $tarball)"
        make_debian_root "$target" "$logs" "$release"
    fi
}

keep_debian_root() {
    local tarball=$1 target=$2
    tar -C "$target" --one-file-system --exclude=./tmp/'*' -cf "$tarball.new" . && mv "$tarball.new" "$tarball"
}
