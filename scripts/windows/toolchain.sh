#!/usr/bin/env bash
# Makes, once, the static toolkit the Windows build links: wxWidgets (unicode,
# release, static) from Debian's wxwidgets3.2 source package and libjpeg-turbo
# from its own, cross-compiled with Debian's MinGW-w64 (posix threads); zlib
# comes from libz-mingw-w64-dev. Both are installed into one prefix:
#
#   ${QUORVEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvel}/windows-<versions>-<hash>
#
# where <versions> names the toolkit's, libjpeg-turbo's and the compiler's
# versions and <hash> covers those, zlib's and MinGW's versions and every
# flag below. A later run finds the prefix and only prints it; a changed
# version or flag makes a new one. The prefix stays where it was built, as
# wx-config names its own path.
#
#   scripts/windows/toolchain.sh          build if missing; print the prefix
#   scripts/windows/toolchain.sh --path   print the prefix only
#
# The prefix is the last line of standard output; progress goes to standard
# error. Sources come through apt with a sources list made here at run time
# from the machine's own (deb-src), with private index folders; the machine's
# apt configuration is left as it is. Needs the packages that scripts/deps.sh
# installs for the `windows` purpose.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
triplet=x86_64-w64-mingw32

# The same toolkit as the GTK build's on Debian 12, and libjpeg-turbo as
# Debian 12 has it, on every machine: both come from Debian 12's archive
# (pinned_release), whichever release the machine runs, so that the sources
# of the .exe are the same everywhere. The .exe's bytes still follow the
# machine's MinGW-w64 compiler and run-time, which each release ships in its
# own version (GCC 12 and mingw-w64 10 on Debian 12, GCC 14 and mingw-w64 12
# on Debian 13): two builds on one release agree byte for byte, the two
# releases' .exe files differ.
pinned_release=bookworm
wx_source=wxwidgets3.2
wx_version=3.2.2+dfsg-2
jpeg_source=libjpeg-turbo
jpeg_version=1:2.1.5-2

die() {
    echo "toolchain: $*" >&2
    exit 1
}

# Each tool, with the package that has it.
need_tools() {
    local pair tool package
    for pair in "$triplet-gcc-posix:gcc-mingw-w64-x86-64-posix" "$triplet-g++-posix:g++-mingw-w64-x86-64-posix" \
        "$triplet-windres:binutils-mingw-w64-x86-64" "cmake:cmake" "make:make" "dpkg-source:dpkg-dev" \
        "apt-get:apt" "flock:util-linux" "sha256sum:coreutils" "xz:xz-utils"; do
        tool=${pair%%:*}
        package=${pair#*:}
        command -v "$tool" >/dev/null || die "'$tool' is missing: install the package $package (scripts/deps.sh windows)"
    done
    [ -f "/usr/$triplet/include/zlib.h" ] && [ -f "/usr/$triplet/lib/libz.a" ] ||
        die "zlib for Windows is missing: install the package libz-mingw-w64-dev (scripts/deps.sh windows)"
}

package_version() {
    local state
    state=$(dpkg-query -W -f='${db:Status-Status} ${Version}' "$1" 2>/dev/null) || true
    [ "${state%% *}" = installed ] || die "the package $1 is not installed (scripts/deps.sh windows)"
    echo "${state#* }"
}

# The flags, as the hash sees them: WORK stands for the build folder, which
# the compiler maps to a fixed name so that no path of this machine reaches
# the libraries.
common_cflags='-O2 -ffile-prefix-map=WORK=/build'
jpeg_flags=(
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=AMD64
    -DCMAKE_C_COMPILER="$triplet-gcc-posix" -DCMAKE_RC_COMPILER="$triplet-windres"
    -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_CRT_DLL=OFF
)
# What the program and its tests use, and what those need in turn: the file
# dialog of doc/view wants checkbox, radiobtn, choice and treectrl; ActiveX
# wants variant; bitmaps want wxdib; the locale code wants intl. Palette
# stays off (dib.cpp misses an include with it).
wx_features=(
    image xpm ico_cur hyperlink textctrl docview timer stopwatch menus menubar accel
    streams file ffile filehistory filedlg choicedlg listbox button stattext statline
    statbox statbmp msgdlg aboutdlg log loggui longlong datetime textbuf textfile config
    regkey stdpaths dynlib dynamicloader uxtheme threads exceptions cmdline mousewheel
    tooltips popupwin display caret geometry ole dataobj clipboard variant wxdib
    ownerdrawn dccache imaglist intl fontenum fontmap sysoptions graphics_ctx
    uiactionsim validators artstd checkbox radiobtn choice treectrl
)
wx_flags=(
    --host="$triplet" --with-msw --disable-shared --enable-unicode --enable-optimise
    --enable-repro-build --disable-tests --disable-all-features
    --with-libjpeg=sys --with-zlib=sys --without-libpng --without-libtiff --without-expat
    --without-regex --without-nanosvg --without-liblzma --without-libcurl --without-opengl
    "${wx_features[@]/#/--enable-}"
)

prefix_path() {
    local cache compiler key
    cache=${QUORVEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvel}
    compiler=$(package_version g++-mingw-w64-x86-64-posix)
    compiler=${compiler%%-*}
    key=$(printf '%s\n' "$wx_source=$wx_version" "$jpeg_source=$jpeg_version" \
        "zlib=$(package_version libz-mingw-w64-dev)" "mingw=$(package_version mingw-w64-x86-64-dev)" \
        "gcc=$(package_version g++-mingw-w64-x86-64-posix)" "$common_cflags" "${jpeg_flags[@]}" "${wx_flags[@]}" |
        sha256sum | cut -c1-12)
    echo "$cache/windows-wx${wx_version%%+*}-jpeg${jpeg_version#*:}-gcc$compiler-$key"
}

# apt with a sources list of this run's own: the machine's Debian sources as
# deb-src, and indices and caches in the work folder.
apt_private() {
    local tool=$1
    shift
    "$tool" -q -o Dir::Etc::SourceList="$work/apt/deb-src.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" \
        -o APT::Sandbox::User=root "$@"
}

fetch_sources() {
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
    # The archives apt uses here, however the machine writes them down
    # (sources.list.d/debian.sources, or sources.list as the installer and
    # debootstrap leave it), as deb-src lines of the pinned release: each of
    # the machine's suites (its release, -updates, -security) under the
    # pinned release's name. Unstable has no -updates or -security of its
    # own, so a machine on it gets the pinned release's main suite alone.
    local own
    own=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$own" ] || die "step 'sources list': /etc/os-release names no release (VERSION_CODENAME)"
    apt-get indextargets --format '$(REPO_URI) $(CODENAME) $(TARGET_OF) $(COMPONENT)' |
        awk -v own="$own" -v pinned="$pinned_release" \
            'index($2, own) == 1 && $3 == "deb" {print "deb-src " $1 " " pinned substr($2, length(own) + 1) " " $4}' |
        sort -u >"$work/apt/deb-src.list"
    [ -s "$work/apt/deb-src.list" ] ||
        die "step 'sources list': apt here names no Debian archive for $own (apt-get indextargets lists none)"
    echo "toolchain: fetching the source index" >&2
    apt_private apt-get update >&2 ||
        die "step 'apt-get update' (deb-src index) failed: is the archive in $work/apt/deb-src.list reachable?"
    local pair
    for pair in "$wx_source=$wx_version" "$jpeg_source=$jpeg_version"; do
        echo "toolchain: fetching the source package $pair" >&2
        (cd "$work/src" && apt_private apt-get source --download-only --only-source "$pair" >&2) ||
            die "step 'apt-get source $pair' failed: the source package could not be downloaded"
        (cd "$work/src" && dpkg-source -x "${pair%%=*}"_*.dsc "${pair%%=*}" >&2) ||
            die "step 'dpkg-source -x' for $pair failed"
    done
}

build_jpeg() {
    echo "toolchain: building $jpeg_source" >&2
    cmake -S "$work/src/$jpeg_source" -B "$work/jpeg-build" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_FLAGS="${common_cflags//WORK/$work}" "${jpeg_flags[@]}" >&2 ||
        die "step 'configure $jpeg_source' failed"
    cmake --build "$work/jpeg-build" -j "$(nproc)" --target jpeg-static >&2 || die "step 'build $jpeg_source' failed"
    # The library and its headers only; the tools would be Windows programs.
    install -D -m 644 "$work/jpeg-build/libjpeg.a" "$prefix/lib/libjpeg.a"
    install -D -m 644 -t "$prefix/include" "$work/jpeg-build/jconfig.h" \
        "$work/src/$jpeg_source/jpeglib.h" "$work/src/$jpeg_source/jmorecfg.h" "$work/src/$jpeg_source/jerror.h"
}

build_wx() {
    echo "toolchain: configuring $wx_source (about a minute)" >&2
    mkdir -p "$work/wx-build"
    local flags=${common_cflags//WORK/$work}
    (cd "$work/wx-build" && "$work/src/$wx_source/configure" --prefix="$prefix" "${wx_flags[@]}" \
        CC="$triplet-gcc-posix" CXX="$triplet-g++-posix" CFLAGS="$flags" CXXFLAGS="$flags" \
        CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" >"$work/wx-configure.log" 2>&1) ||
        die "step 'configure $wx_source' failed; see $work/wx-configure.log"
    echo "toolchain: building $wx_source (10 to 17 minutes on two busy cores)" >&2
    make -C "$work/wx-build" -j "$(nproc)" >"$work/wx-make.log" 2>&1 ||
        die "step 'make $wx_source' failed; see the end of $work/wx-make.log"
    make -C "$work/wx-build" install >"$work/wx-install.log" 2>&1 ||
        die "step 'make install $wx_source' failed; see $work/wx-install.log"
}

need_tools
prefix=$(prefix_path)
if [ "${1:-}" = --path ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$(dirname "$prefix")"
# One build at a time; a second run waits, then finds the prefix made.
exec 9>"$prefix.lock"
flock 9
if [ ! -f "$prefix/.complete" ]; then
    started=$(date +%s)
    work="$prefix.work"
    rm -rf "$prefix" "$work"
    mkdir -p "$work"
    fetch_sources
    build_jpeg
    build_wx
    "$prefix/bin/wx-config" --static --libs core base >/dev/null || die "step 'check': the installed wx-config does not answer"
    rm -rf "$work"
    echo "$wx_source $wx_version, $jpeg_source $jpeg_version, built in $(($(date +%s) - started)) s" >"$prefix/.complete"
    echo "toolchain: made $prefix in $(($(date +%s) - started)) s" >&2
fi
echo "$prefix"
