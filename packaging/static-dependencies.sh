#!/usr/bin/env bash
# Makes static libusb and libftdi1 that can go into a shared library, into
# WORK_DIR/prefix, so that libftd2xx.so can carry them. Debian builds its
# libusb-1.0.a and libftdi1.a as position-dependent (PIE) code, which a
# shared library cannot hold:
# - libusb-1.0.a keeps a thread id in local-exec thread-local storage: it is
#   built again, position-independent, from Debian's source of the installed
#   version;
# - libftdi1.a reaches the C library's stdout and stderr directly, its only
#   references of that kind: its copy renames the two, and libftd2xx.so
#   defines them (ftd2xx/usb/libftdi_streams.cpp) as pointers to the real
#   streams.
#
#   packaging/static-dependencies.sh WORK_DIR
#
# Leaves WORK_DIR/prefix/{include,lib}; a second run with the same versions
# does nothing. apt-get reads a sources list of its own in WORK_DIR, so the
# machine's apt configuration stays as it is.
set -euo pipefail
work=${1:?usage: packaging/static-dependencies.sh WORK_DIR}
jobs=${ZYN_JOBS:-$(nproc)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
prefix=$work/prefix

# The source package and version of each installed development package.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }
libusb_source=$(source_of libusb-1.0-0-dev)
libftdi_source=$(source_of libftdi1-dev)
libftdi_archive=/usr/lib/x86_64-linux-gnu/libftdi1.a
stamp=$prefix/.built-from
if [[ "$(cat "$stamp" 2>/dev/null)" == "$libusb_source $libftdi_source" ]]; then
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
echo "static-dependencies: fetching the source of $libusb_source"
apt-get "${apt_options[@]}" -qq update
rm -rf "$work/src" "$prefix"
mkdir -p "$work/src"
(cd "$work/src" && apt-get "${apt_options[@]}" -qq source "$libusb_source" >/dev/null)

export CFLAGS="-O2 -fPIC -g0"
echo "static-dependencies: building libusb"
libusb_dir=$(find "$work/src" -maxdepth 1 -type d -name 'libusb-1.0-*' | head -n 1)
(cd "$libusb_dir" && ./configure -q --prefix="$prefix" --disable-shared --enable-static --with-pic \
    --disable-examples-build --disable-tests-build >/dev/null && make -s -j"$jobs" install >/dev/null)

echo "static-dependencies: libftdi1.a with its standard streams renamed"
mkdir -p "$prefix/include/libftdi1"
cp /usr/include/libftdi1/ftdi.h "$prefix/include/libftdi1/"
objcopy --redefine-sym stdout=zyn_libftdi_stdout --redefine-sym stderr=zyn_libftdi_stderr \
    "$libftdi_archive" "$prefix/lib/libftdi1.a"
# Any other reference of that kind would fail the link of libftd2xx.so
# later with a less helpful message: say so now.
undefined=$(nm "$prefix/lib/libftdi1.a" | awk '$1 == "U" {print $2}' | sort -u)
direct=$(readelf -rW "$prefix/lib/libftdi1.a" | awk '/R_X86_64_(PC32|32|32S|TPOFF32) / {print $5}' | sort -u |
    grep -xF "$undefined" || true)
if [[ "$direct" != $'zyn_libftdi_stderr\nzyn_libftdi_stdout' ]]; then
    echo "static-dependencies: libftdi1.a refers directly to: $direct" >&2
    exit 1
fi

printf '%s' "$libusb_source $libftdi_source" >"$stamp"
echo "static-dependencies: $(cd "$prefix/lib" && echo *.a) in $prefix/lib"
