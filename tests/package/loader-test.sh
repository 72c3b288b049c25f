#!/usr/bin/env bash
# The jar's loader against what a second local user, a careless chmod, a
# stale install and a noexec mount bring, each with what the error tells to
# do:
# - a libudev.so.1 another user planted in the cache folder while it was
#   open to all is never loaded: a cache root open to others is refused,
#   and once it is not, the folder is made again;
# - a copy of libftd2xx.so of another user's, rewritten through a
#   descriptor held open after the folder was closed again with a chmod, is
#   never loaded either;
# - a Vantrel library of another version on java.library.path is refused,
#   naming both versions and the property that accepts it; accepted, it
#   loads; one that cannot load is an error, not passed over;
# - a cache on a file system mounted noexec fails naming the folder and
#   -Dorvex.hwaccess.cache, which then moves it.
# Needs root, to make the two users and the mount.
#
#   tests/package/loader-test.sh DIST PACKAGE_BUILD
set -euo pipefail
dist=$(cd "${1:?usage: loader-test.sh DIST PACKAGE_BUILD}" && pwd)
package_build=$(cd "${2:?usage: loader-test.sh DIST PACKAGE_BUILD}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/package-test-support.sh"
jar=$dist/hwaccess-$version.jar
[[ "$(id -u)" == 0 ]] || fail "this test makes users and mounts a file system: run it as root"

# Two users of the machine's own, made for the test and removed after it.
victim=zynv$$
attacker=zyna$$
mounted=()
cleanup_users() {
    stop_zynsims
    pkill -u "$attacker" 2>/dev/null || true
    for mount in "${mounted[@]}"; do umount "$mount" 2>/dev/null || true; done
    userdel "$victim" 2>/dev/null || true
    userdel "$attacker" 2>/dev/null || true
    cleanup
}
trap cleanup_users EXIT
useradd --no-create-home --shell /usr/sbin/nologin "$victim"
useradd --no-create-home --shell /usr/sbin/nologin "$attacker"
as() { local user=$1; shift; setpriv --reuid="$user" --regid="$user" --clear-groups -- "$@"; }

# The test users must reach the test's files, and the run's own temporary
# folder is closed to other users: the files go into a folder of /tmp.
rmdir "$work"
work=$(mktemp -d /tmp/zyn-loader-test.XXXXXX)
chmod 755 "$work"
compile_app "$jar"
chmod -R a+rX "$work/classes"
cp "$jar" "$work/hwaccess.jar"
chmod 644 "$work/hwaccess.jar"
home=$work/victim-home
mkdir -p "$home" "$work/victim-sockets"
chown "$victim:$victim" "$home" "$work/victim-sockets"
# Where the planted code would leave its mark.
proofs=$work/proofs
mkdir -m 1777 "$proofs"

# A library whose constructor leaves a file in $proofs: what the attacker
# wants loaded.
cat >"$work/planted.c" <<EOF
#include <fcntl.h>
#include <unistd.h>
__attribute__((constructor)) static void planted(void) {
    close(open("$proofs/planted-code-ran", O_CREAT | O_WRONLY, 0644));
}
EOF
cc -shared -fPIC -o "$work/planted.so" "$work/planted.c" || fail "building the planted library"
chmod 644 "$work/planted.so"

# run_victim NAME [java options...]: PackagedApp as the victim against a
# zynsim of the victim's; its output in $work/NAME.out.
run_victim() {
    local name=$1; shift
    # exec: the pid is zynsim's own. A function run in the background would
    # leave zynsim a child of a subshell, which stop_zynsims ends in its
    # place, and the victim's account still in use at userdel.
    (exec setpriv --reuid="$victim" --regid="$victim" --clear-groups -- "$package_build/bin/zynsim" \
        --socket "$work/victim-sockets/$name.sock") >"$work/$name.zynsim" 2>&1 &
    zynsim_pids+=($!)
    # A zynsim that does not start shows in the run's own output.
    zynsim_ready "$name" || true
    (cd "$work/classes" && as "$victim" env -i PATH="$PATH" HOME="$home" \
        ZYN_SIMULATOR="$work/victim-sockets/$name.sock" java -XX:-UsePerfData "$@" -cp "$work/hwaccess.jar:." \
        PackagedApp) >"$work/$name.out" 2>&1
}
no_planted_code() {
    [[ ! -e "$proofs/planted-code-ran" ]] || fail "$1: the planted code ran as the victim"
}

run_victim first || { cat "$work/first.out" >&2; fail "the victim's first run"; }
folder=$(dirname "$(find "$home/.cache/zyn-hwaccess" -name libVantrel.so)")

# (a) The careless chmod, and a libudev.so.1 of the attacker's in the folder.
as "$victim" chmod -R 777 "$home/.cache"
as "$attacker" cp "$work/planted.so" "$folder/libudev.so.1"
if run_victim root-open; then
    cat "$work/root-open.out" >&2
    fail "a cache root that anyone may write was used"
fi
grep -q "$home/.cache (the home folder's .cache) may be written by others (mode 777), so what lies in it cannot be trusted: make it writable by you alone (chmod go-w $home/.cache), or choose another folder with -Dorvex.hwaccess.cache=DIR" \
    "$work/root-open.out" || { cat "$work/root-open.out" >&2; fail "the refusal does not say what to do"; }
no_planted_code "a cache root open to all"
pass "a cache root that others may write is refused, saying what to do"

as "$victim" chmod 755 "$home/.cache"
run_victim planted-udev || { cat "$work/planted-udev.out" >&2; fail "the run after libudev.so.1 was planted"; }
no_planted_code "a planted libudev.so.1"
[[ ! -e "$folder/libudev.so.1" && "$(stat -c %a "$folder")" == 700 ]] ||
    fail "the folder with the planted file was not made again"
grep -q "^libVantrel.so from $folder/libVantrel.so" "$work/planted-udev.out" || fail "not loaded from the cache"
pass "a libudev.so.1 planted while the folder was open to all is never loaded: the folder is made again"

# (b) The attacker's own copy of libftd2xx.so in the folder while it is
# open to all, a descriptor of it held, the folder closed again with a
# chmod, and the file rewritten through the descriptor during the run.
as "$victim" chmod 777 "$home/.cache/zyn-hwaccess" "$folder"
unzip -p "$jar" orvex/apps/dso/dravik/hwcontrol/native/linux-x86_64/libftd2xx.so >"$work/attackers-copy"
chown "$attacker:$attacker" "$work/attackers-copy"
as "$attacker" rm -f "$folder/libftd2xx.so"
as "$attacker" cp "$work/attackers-copy" "$folder/libftd2xx.so"
as "$attacker" perl -e '
    open(my $held, "+<", $ARGV[0]) or die "open: $!";
    open(my $evil, "<", $ARGV[1]) or die "open: $!";
    local $/; my $genuine = <$held>; my $planted = <$evil>;
    open(my $ready, ">", $ARGV[2]) or die "open: $!"; close($ready);
    # Genuine and planted in turn, so that a check of the content may see the
    # one and the dynamic loader the other.
    for my $round (1 .. 5000) {
        my $content = $round % 2 ? $planted : $genuine;
        seek($held, 0, 0); print $held $content; truncate($held, length $content); $held->flush();
        select(undef, undef, undef, 0.002);
    }
' "$folder/libftd2xx.so" "$work/planted.so" "$proofs/descriptor-held" &
rewriter=$!
for ((step = 0; step < ready_timeout_steps; step++)); do
    [[ -e "$proofs/descriptor-held" ]] && break
    sleep 0.1
done
[[ -e "$proofs/descriptor-held" ]] || fail "the attacker's descriptor was not opened"
as "$victim" chmod 700 "$home/.cache/zyn-hwaccess" "$folder"
run_victim descriptor || { kill "$rewriter" 2>/dev/null; cat "$work/descriptor.out" >&2; fail "the run with the held descriptor"; }
kill "$rewriter" 2>/dev/null || true
wait "$rewriter" 2>/dev/null || true
no_planted_code "a copy rewritten through a held descriptor"
[[ "$(stat -c %U "$folder/libftd2xx.so")" == "$victim" ]] || fail "the attacker's copy is still in the folder"
pass "another user's copy, rewritten through a held descriptor after a chmod, is never loaded: the folder is made again"

# A Vantrel library of another version on java.library.path: the shipped
# one with its version mark changed, beside its neighbours.
stale=$work/stale
mkdir -p "$stale"
cp "$package_build"/lib/{libVantrel.so,libZynlink.so,libftd2xx.so} "$stale/"
perl -pi -e "s/orvex\\.hwaccess\\.library-version=\\Q$version\\E\\0/orvex.hwaccess.library-version=0.0.9\\0/g" \
    "$stale/libVantrel.so"
chmod -R a+rX "$stale"
if run_victim stale -Djava.library.path="$stale"; then
    cat "$work/stale.out" >&2
    fail "a Vantrel library of another version was used"
fi
grep -q "step 1 (java.library.path) failed for $stale/libVantrel.so: it is version 0.0.9, this jar is version $version: remove it from java.library.path (or its folder from -Djava.library.path), or set -Dorvex.hwaccess.acceptVersion=0.0.9 to use it anyway" \
    "$work/stale.out" || { cat "$work/stale.out" >&2; fail "the stale library's error"; }
run_victim accepted -Djava.library.path="$stale" -Dorvex.hwaccess.acceptVersion=0.0.9 ||
    { cat "$work/accepted.out" >&2; fail "the accepted library"; }
grep -q "^libVantrel.so from $stale/libVantrel.so" "$work/accepted.out" || fail "the accepted library was not used"
pass "a Vantrel library of another version on java.library.path is refused, or used when accepted"

printf 'not a library, orvex.hwaccess.library-version=%s\0' "$version" >"$stale/libVantrel.so"
if run_victim broken -Djava.library.path="$stale"; then
    cat "$work/broken.out" >&2
    fail "a broken library on java.library.path was passed over"
fi
grep -q "step 1 (java.library.path) failed for $stale/libVantrel.so: .*: mend it, or remove it from java.library.path" \
    "$work/broken.out" || { cat "$work/broken.out" >&2; fail "the broken library's error"; }
pass "a library on java.library.path that cannot load is an error saying what to do"

# A cache on a file system mounted noexec.
noexec=$work/noexec
mkdir -p "$noexec"
mount -t tmpfs -o noexec,size=16m tmpfs "$noexec"
mounted+=("$noexec")
mkdir -m 700 "$noexec/cache"
chown "$victim:$victim" "$noexec/cache"
if run_victim noexec -Dorvex.hwaccess.cache="$noexec/cache"; then
    cat "$work/noexec.out" >&2
    fail "a library was loaded from a noexec mount"
fi
grep -q "step 4 (loading) failed for $noexec/cache/zyn-hwaccess/.*: $noexec/cache/zyn-hwaccess/[^ ]* lies on a file system mounted noexec, from which no library can be loaded: name a folder on another with -Dorvex.hwaccess.cache=DIR" \
    "$work/noexec.out" || { cat "$work/noexec.out" >&2; fail "the noexec error"; }
mkdir -m 700 "$work/elsewhere-cache"
chown "$victim:$victim" "$work/elsewhere-cache"
run_victim moved -Dorvex.hwaccess.cache="$work/elsewhere-cache" || { cat "$work/moved.out" >&2; fail "the moved cache"; }
grep -q "^libVantrel.so from $work/elsewhere-cache/zyn-hwaccess/" "$work/moved.out" ||
    fail "-Dorvex.hwaccess.cache did not move the cache"
pass "a noexec cache is named with -Dorvex.hwaccess.cache, which moves it"
