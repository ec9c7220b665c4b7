# A minimal root of this machine's Debian release, for throwaway runs: made
# by debootstrap (--variant=minbase) from the archive apt uses here, with the
# same suites apt uses (updates and security too), brought up to date, and
# kept as a tarball so that later runs need little network. Sourced by
# tests/install/root_test.sh and scripts/fresh_machine_test.sh; run as root.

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

# make_debian_root TARGET LOGDIR: a fresh root in TARGET; says why on failure.
make_debian_root() {
    local target=$1 logs=$2 mirror
    # shellcheck disable=SC1091
    . /etc/os-release
    command -v debootstrap >/dev/null || { echo "debootstrap is not installed" >&2; return 1; }
    mirror=$(apt-get indextargets --format '$(REPO_URI) $(CODENAME) $(TARGET_OF)' |
        awk -v suite="$VERSION_CODENAME" '$2 == suite && $3 == "deb" {print $1; exit}')
    [ -n "$mirror" ] || { echo "apt has no Debian archive for $VERSION_CODENAME configured" >&2; return 1; }
    echo "Making a $VERSION_CODENAME root from $mirror"
    rm -rf "$target"
    debootstrap --variant=minbase "$VERSION_CODENAME" "$target" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
        { tail -20 "$logs/debootstrap.log"; echo "debootstrap failed" >&2; return 1; }
    apt-get indextargets --format '$(REPO_URI) $(CODENAME) $(TARGET_OF) $(COMPONENT)' |
        awk -v suite="$VERSION_CODENAME" 'index($2, suite) == 1 && $3 == "deb" {print "deb " $1 " " $2 " " $4}' |
        sort -u >"$target/etc/apt/sources.list"
    cp /etc/resolv.conf "$target/etc/resolv.conf"
    # Brought up to date first, so that what is installed later upgrades
    # nothing that removing it would leave behind.
    { apt_in_debian_root "$target" update && apt_in_debian_root "$target" dist-upgrade; } \
        >"$logs/root-update.log" 2>&1 ||
        { tail -20 "$logs/root-update.log"; echo "bringing the root up to date failed" >&2; return 1; }
}

# unpack_debian_root TARBALL TARGET LOGDIR: the kept root, or a new one
# (which the caller keeps with keep_debian_root once it holds what it should).
unpack_debian_root() {
    local tarball=$1 target=$2 logs=$3
    mkdir -p "$logs"
    if [ -f "$tarball" ]; then
        rm -rf "$target"
        mkdir -p "$target"
        tar -C "$target" -xf "$tarball"
    else
        echo "(once; it is kept in $tarball)"
        make_debian_root "$target" "$logs"
    fi
}

keep_debian_root() {
    local tarball=$1 target=$2
    tar -C "$target" --one-file-system --exclude=./tmp/'*' -cf "$tarball.new" . && mv "$tarball.new" "$tarball"
}
