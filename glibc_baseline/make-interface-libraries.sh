#!/usr/bin/env bash
# Writes link-time images of an old GNU C library's interface into OUT_DIR:
# libc.so.6, libm.so.6, libpthread.so.0, libdl.so.2, librt.so.1 and
# ld-linux-x86-64.so.2, each exporting the symbols of this machine's C
# library that existed at BASELINE (say 2.17), under the newest version each
# had then, and the libc.so, libm.so, ... that -lc, -lm, ... find. Beside
# them the two other system libraries the shipped files may need, as the
# oldest systems of that C library have them: libgcc_s.so.1 (the unwinder)
# of GCC 4.8 and libudev.so.1 of systemd 183.
#
#   glibc_baseline/make-interface-libraries.sh OUT_DIR BASELINE
#
# A program or library linked with -L OUT_DIR binds each C library symbol to
# the version an old C library offers, and a symbol the old library lacks is
# an undefined reference at link time instead of a failure on a user's
# machine. The images are never loaded: at run time the real C library
# answers, which keeps every old version. They export only names, types and
# data sizes (executables copy data such as stdout by its size).
#
# Since glibc 2.34 the functions of libpthread, libdl and librt live in
# libc.so.6 under their old versions too; they go back into their old
# libraries here, so that an old C library finds them where it has them.
set -euo pipefail
usage="usage: glibc_baseline/make-interface-libraries.sh OUT_DIR BASELINE"
out=${1:?$usage}
baseline=${2:?$usage}
cc=${CC:-cc}
gcc_baseline=4.8.0
udev_baseline=183
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The machine's libraries, found the way the linker finds them.
system_library() {
    local path; path=$("$cc" -print-file-name="$1")
    [[ "$path" == /* ]] || { echo "make-interface-libraries: $1 not found" >&2; exit 1; }
    readlink -f "$path"
}

# symbols LIBRARY [SET BASELINE]: "name version type size binding" for every
# defined, public symbol of LIBRARY whose version of SET (GLIBC by default)
# is at most BASELINE (the C library's baseline by default), one line each,
# the newest such version only.
symbols() {
    readelf --dyn-syms -W "$1" | awk -v set="${2:-GLIBC}_" -v baseline="${3:-$baseline}" '
        function newer(a, b,    x, y, n, i) {   # is version a newer than b?
            n = split(a, x, "."); split(b, y, ".")
            for (i = 1; i <= n || i in y; i++) {
                if ((x[i] + 0) != (y[i] + 0)) return (x[i] + 0) > (y[i] + 0)
            }
            return 0
        }
        $7 != "UND" && $7 != "ABS" && index($8, "@" set) {
            split($8, part, "@+")
            name = part[1]; version = part[2]; number = substr(version, length(set) + 1)
            if (number !~ /^[0-9.]+$/) next
            if (newer(number, baseline)) next
            if (name in best && !newer(number, best[name])) next
            best[name] = number; type[name] = $4; size[name] = $3; bind[name] = $5
        }
        END {
            for (name in best) print name, set best[name], type[name], size[name], bind[name]
        }' | LC_ALL=C sort
}

# home NAME: the library that held a C library function before glibc 2.34
# moved it into libc.so.6; those of libutil and libanl, which we never link,
# are left out.
home() {
    case $1 in
        dlopen|dlclose|dlsym|dlvsym|dlerror|dladdr|dladdr1|dlinfo|dlmopen) echo libdl.so.2 ;;
        pthread_*|__pthread_*|_pthread_*|sem_*) echo libpthread.so.0 ;;
        aio_*|lio_*|mq_*|__mq_*|shm_*|timer_*) echo librt.so.1 ;;
        forkpty|openpty|login|login_tty|logout|logwtmp|getaddrinfo_a|gai_cancel|gai_error|gai_suspend) echo - ;;
        *) echo libc.so.6 ;;
    esac
}

work=$out/sources
rm -rf "$work"
mkdir -p "$work"
symbols "$(system_library libc.so.6)" | while read -r name version type size bind; do
    library=$(home "$name")
    [[ "$library" != - ]] && echo "$name $version $type $size $bind" >>"$work/$library.symbols"
done
symbols "$(system_library libm.so.6)" >"$work/libm.so.6.symbols"
symbols "$(system_library ld-linux-x86-64.so.2)" >"$work/ld-linux-x86-64.so.2.symbols"
symbols "$(system_library libgcc_s.so.1)" GCC "$gcc_baseline" >"$work/libgcc_s.so.1.symbols"
symbols "$(system_library libudev.so.1)" LIBUDEV "$udev_baseline" >"$work/libudev.so.1.symbols"

# One image: an assembly file defining each symbol with its type and size,
# and a version script giving each its version.
for list in "$work"/*.symbols; do
    library=$(basename "$list" .symbols)
    awk '
        { binding = $5 == "WEAK" ? ".weak" : ".globl" }
        $3 == "OBJECT" || $3 == "TLS" {
            section = $3 == "TLS" ? ".section .tbss,\"awT\",@nobits" : ".bss"
            printf "%s\n%s %s\n.type %s, @%s\n.size %s, %d\n%s:\n.zero %d\n",
                section, binding, $1, $1, $3 == "TLS" ? "tls_object" : "object", $1, $4, $1, ($4 > 0 ? $4 : 1)
            next
        }
        { printf ".text\n%s %s\n.type %s, @function\n%s:\nret\n", binding, $1, $1, $1 }
    ' "$list" >"$work/$library.s"
    awk '
        { members[$2] = members[$2] "    " $1 ";\n"; versions[$2] = 1 }
        END {
            count = 0
            for (v in versions) order[++count] = v
            # Oldest first, each node inheriting the one before.
            for (i = 2; i <= count; i++)
                for (j = i; j > 1 && older(order[j], order[j - 1]); j--) {
                    t = order[j]; order[j] = order[j - 1]; order[j - 1] = t
                }
            for (i = 1; i <= count; i++) {
                printf "%s {\n  global:\n%s", order[i], members[order[i]]
                if (i == 1) printf "  local: *;\n"
                printf "}%s;\n", (i > 1 ? " " order[i - 1] : "")
            }
        }
        function older(a, b,    x, y, n, i) {
            sub(/^[A-Z]+_/, "", a); sub(/^[A-Z]+_/, "", b)
            n = split(a, x, "."); split(b, y, ".")
            for (i = 1; i <= n || i in y; i++)
                if ((x[i] + 0) != (y[i] + 0)) return (x[i] + 0) < (y[i] + 0)
            return 0
        }
    ' "$list" >"$work/$library.map"
    "$cc" -shared -nostdlib -Wl,-soname,"$library" -Wl,--version-script="$work/$library.map" \
        -Wl,--hash-style=both -o "$out/$library" "$work/$library.s"
done

# What -lc, -lm, -lpthread, -ldl and -lrt find. libc.so names the others as
# needed, as the C library of today does: since glibc 2.34 compilers and
# build systems no longer ask for -lpthread or -ldl. libc_nonshared.a is the
# machine's: it holds only functions that call old interfaces.
nonshared=$(system_library libc_nonshared.a)
cat >"$out/libc.so" <<SCRIPT
/* Link-time image of the GNU C library $baseline. */
GROUP ( $out/libc.so.6 $nonshared AS_NEEDED ( $out/ld-linux-x86-64.so.2 $out/libpthread.so.0 $out/libdl.so.2 $out/librt.so.1 ) )
SCRIPT
# Some of libgcc's functions are in its static part only.
echo "GROUP ( $out/libgcc_s.so.1 -lgcc )" >"$out/libgcc_s.so"
for name in m pthread dl rt udev; do
    ln -sf "$(cd "$out" && ls "lib$name.so."*)" "$out/lib$name.so"
done
rm -rf "$work"
echo "make-interface-libraries: glibc $baseline interface in $out"
