#!/usr/bin/env bash
# Builds the shared libusb-1.0.so.0 and libftdi1.so.2 that the jar carries
# beside libftd2xx.so, into WORK_DIR/prefix, from Debian's sources of the
# installed versions, linked against the C library interface in
# GLIBC_INTERFACE (glibc_baseline/make-interface-libraries.sh) so that they
# run wherever the rest of the jar runs. Both are LGPL: shipped as shared
# libraries of their own, a user can put a build of theirs in their place.
#
#   packaging/bundled-libraries.sh WORK_DIR GLIBC_INTERFACE
#
# Leaves WORK_DIR/prefix/{include,lib} and the libraries' licence texts in
# WORK_DIR/prefix/licenses; a second run with the same versions does
# nothing. apt-get reads a sources list of its own in WORK_DIR, so the
# machine's apt configuration stays as it is. Paths of WORK_DIR are mapped
# out of the binaries: two checkouts build the same bytes.
set -euo pipefail
usage="usage: packaging/bundled-libraries.sh WORK_DIR GLIBC_INTERFACE"
work=${1:?$usage}
interface=$(cd "${2:?$usage}" && pwd)
jobs=${ZYN_JOBS:-$(nproc)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
prefix=$work/prefix

# The source package and version of each installed development package.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }
libusb_source=$(source_of libusb-1.0-0-dev)
libftdi_source=$(source_of libftdi1-dev)
stamp=$prefix/.built-from
wanted="$libusb_source $libftdi_source $(sha256sum "$interface"/*.so.* | sha256sum | cut -c1-16)"
if [[ "$(cat "$stamp" 2>/dev/null)" == "$wanted" ]]; then
    exit 0
fi

apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
# The machine's own package sources, each as the source of its source
# packages: one-line entries and deb822 files alike.
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [[ -f "$list" ]]; then
        sed -n 's/^deb\([[:space:]]\)/deb-src\1/p' "$list"
    fi
done >"$apt_dir/sources.list"
for sources in /etc/apt/sources.list.d/*.sources; do
    if [[ -f "$sources" ]]; then
        sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/sources.list.d/${sources##*/}"
    fi
done
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
echo "bundled-libraries: fetching the sources of $libusb_source and $libftdi_source"
apt-get "${apt_options[@]}" -qq update
rm -rf "$work/src" "$work/build" "$prefix"
mkdir -p "$work/src" "$work/build"
(cd "$work/src" && apt-get "${apt_options[@]}" -qq source "$libusb_source" "$libftdi_source" >/dev/null)
source_dir() { find "$work/src" -maxdepth 1 -type d -name "$1" | head -n 1; }
libusb_dir=$(source_dir 'libusb-1.0-*')
libftdi_dir=$(source_dir 'libftdi1-*')

# Debian's flags for what it ships, the work folder mapped out, and the old
# C library's interface in place of the machine's.
cflags="-O2 -g -fstack-protector-strong -ffile-prefix-map=$work=."
ldflags="-L$interface -Wl,-z,relro -Wl,-z,now -Wl,--as-needed"

# quietly NAME COMMAND...: runs the command with its output in a log of its
# own, which is shown when the command fails.
quietly() {
    local log=$work/build/$1.log; shift
    "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "bundled-libraries: failed: $*" >&2; exit 1; }
}

echo "bundled-libraries: building libusb"
cd "$libusb_dir"
quietly libusb-configure env CFLAGS="$cflags" LDFLAGS="$ldflags" ./configure --prefix="$prefix" \
    --disable-static --enable-shared --disable-examples-build --disable-tests-build
quietly libusb-make make -j"$jobs" install
cd "$work"

echo "bundled-libraries: building libftdi1"
# Without a ceiling its build would describe the checkout around it.
quietly libftdi1-configure env GIT_CEILING_DIRECTORIES="$work/src" cmake -S "$libftdi_dir" \
    -B "$work/build/libftdi1" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="$cflags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_SKIP_RPATH=ON \
    -DSTATICLIBS=OFF -DEXAMPLES=OFF -DFTDI_EEPROM=OFF -DFTDIPP=OFF -DPYTHON_BINDINGS=OFF -DDOCUMENTATION=OFF \
    -DBUILD_TESTS=OFF -DLIBUSB_INCLUDE_DIR="$prefix/include/libusb-1.0" -DLIBUSB_LIBRARIES="$prefix/lib/libusb-1.0.so"
quietly libftdi1-build cmake --build "$work/build/libftdi1" -j "$jobs"
quietly libftdi1-install cmake --install "$work/build/libftdi1"

# What a user needs to know of them: their licences, and where their
# sources come from.
licenses=$prefix/licenses
mkdir -p "$licenses"
cp "$libusb_dir/COPYING" "$licenses/libusb-1.0.COPYING"
cp "$libusb_dir/AUTHORS" "$licenses/libusb-1.0.AUTHORS"
cp "$libftdi_dir/COPYING.LIB" "$licenses/libftdi1.COPYING.LIB"
cp "$libftdi_dir/LICENSE" "$licenses/libftdi1.LICENSE"
cp "$libftdi_dir/AUTHORS" "$licenses/libftdi1.AUTHORS"
printf '%s\n' "$libusb_source" "$libftdi_source" >"$licenses/sources"

printf '%s' "$wanted" >"$stamp"
echo "bundled-libraries: $(cd "$prefix/lib" && ls ./*.so.* | tr '\n' ' ')in $prefix/lib"
