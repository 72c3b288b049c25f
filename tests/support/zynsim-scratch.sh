# For test scripts (sourced): a scratch directory $work, removed at exit
# together with every zynsim started by start_zynsim, and the messages of
# the steps.
#
#   . tests/support/zynsim-scratch.sh NAME
readonly ready_timeout_steps=100   # 0.1 s each
work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
zynsim_pids=()
# stop_zynsims: ends every zynsim start_zynsim started.
stop_zynsims() {
    local pid
    for pid in "${zynsim_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    zynsim_pids=()
}
cleanup() {
    stop_zynsims
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# start_zynsim ZYNSIM NAME [OPTIONS...]: a fresh module at $work/NAME.sock;
# what zynsim prints goes to $work/NAME.zynsim. Returns once zynsim's ready
# line is there.
start_zynsim() {
    local zynsim=$1 name=$2
    shift 2
    "$zynsim" --socket "$work/$name.sock" "$@" >"$work/$name.zynsim" 2>&1 &
    zynsim_pids+=($!)
    zynsim_ready "$name" && return
    cat "$work/$name.zynsim" >&2
    fail "zynsim did not start"
}

# zynsim_ready NAME: waits for zynsim's ready line in $work/NAME.zynsim, for
# a zynsim started by start_zynsim or, where it needs another user or a
# chroot, by the test itself (its pid in zynsim_pids); false if the line
# does not come in time.
zynsim_ready() {
    local step
    for ((step = 0; step < ready_timeout_steps; step++)); do
        grep -qs "^zynsim: ready, ZYN_SIMULATOR=" "$work/$1.zynsim" && return
        sleep 0.1
    done
    return 1
}

# simulator_value NAME: the ZYN_SIMULATOR value that zynsim NAME's ready line
# gives (with --listen, its loopback address and secret).
simulator_value() {
    sed -n 's/^zynsim: ready, ZYN_SIMULATOR=//p' "$work/$1.zynsim"
}
