#!/usr/bin/env bash
# Two demos at once: both pass, although each library deletes its log when
# it is loaded, because each JVM logs below a home of its own. One runs
# without HOME at all; the other beside a user's log, which must stay as it
# was. The log of a demo is kept in BUILD_DIR/demo-output/Vantrel.log.
#
#   tests/demo/parallel_test.sh DEMO_SCRIPT [demo options...] BUILD_DIR
set -uo pipefail

demo=$1; shift
build=${!#}
work="$(mktemp -d "${TMPDIR:-/tmp}/demo-parallel.XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "parallel_test: $*" >&2
    for output in "$work"/out.*; do
        sed "s|^|  $(basename "$output") | |" "$output" >&2
    done
    exit 1
}

user_log_dir="$work/home/OrvexApplications/DRAVIK/Temp"
mkdir -p "$user_log_dir"
printf 'the user'"'"'s own log\r\n' >"$user_log_dir/Vantrel.log"
cp "$user_log_dir/Vantrel.log" "$work/user-log.before"

HOME="$work/home" "$demo" "$@" >"$work/out.with-home" 2>&1 &
with_home=$!
env -u HOME "$demo" "$@" >"$work/out.without-home" 2>&1 &
without_home=$!
wait "$with_home" || fail "the demo beside the user's log failed (status $?)"
wait "$without_home" || fail "the demo without HOME failed (status $?)"

cmp -s "$work/user-log.before" "$user_log_dir/Vantrel.log" || fail "the user's own log was changed"
[[ ! -e "$work/home/OrvexApplications/DRAVIK/Temp/advanced-program.svg" ]] ||
    fail "the demo wrote into the user's log directory"
kept="$build/demo-output/Vantrel.log"
grep -q "kept as $kept" "$work/out.with-home" || fail "the demo did not say where it kept its log"
grep -q "^Entering " "$kept" || fail "$kept holds no log of a demo"
echo "parallel_test: two demos passed side by side; the user's log is untouched; the log is kept in $kept"
