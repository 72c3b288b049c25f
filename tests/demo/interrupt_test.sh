#!/usr/bin/env bash
# Ctrl-C during the demo's longest wait, the bit clocking: the demo must end
# then, with status 130 and a plain message, zynsim stopped and its
# temporary directory gone.
#
#   tests/demo/interrupt_test.sh DEMO_SCRIPT [demo options...] BUILD_DIR
set -uo pipefail

readonly wait_steps=600   # 0.1 s each: the demo gets a minute to reach the wait
demo=$1; shift
output="$(mktemp "${TMPDIR:-/tmp}/demo-interrupt.XXXXXX")"
trap 'rm -f "$output"' EXIT

fail() {
    echo "interrupt_test: $*" >&2
    sed 's/^/  | /' "$output" >&2
    exit 1
}

# Job control puts the demo in a process group of its own, which gets the
# SIGINT a terminal sends on Ctrl-C.
set -m
"$demo" "$@" >"$output" 2>&1 &
demo_pid=$!
set +m

for ((step = 0; step < wait_steps; step++)); do
    grep -q "setting up the bit clocking" "$output" && break
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
done
grep -q "setting up the bit clocking" "$output" || fail "the demo never reached the bit clocking"
kill -INT -- "-$demo_pid"
wait "$demo_pid"
status=$?

((status == 130)) || fail "exit status $status, not 130"
grep -qxF "demo: interrupted; the simulated module is stopped" "$output" || fail "no message of the interruption"
if grep -q "nGetNumberOfQuanta(" "$output"; then
    fail "the bit clocking ran to its end first"
fi
zynsim_pid=$(sed -n 's/.*(zynsim, pid \([0-9]*\)).*/\1/p' "$output")
work=$(sed -n 's|.*module socket \(.*\)/module.sock$|\1|p' "$output")
[[ -n "$zynsim_pid" && -n "$work" ]] || fail "the demo did not say where zynsim ran"
if kill -0 "$zynsim_pid" 2>/dev/null; then
    fail "zynsim (pid $zynsim_pid) still runs"
fi
[[ ! -e "$work" ]] || fail "$work is still there"
echo "interrupt_test: the demo stopped at once with status 130, zynsim and $work gone"
