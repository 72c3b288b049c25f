#!/usr/bin/env bash
# Shows the whole system at work on the simulated ZYN module: starts zynsim
# on sockets in a private temporary directory, runs the Java demo against it
# (connect, identity, bus clocking, Normal, Advanced and LIN triggers, each
# trigger explained by zynctl, the Advanced one also drawn as SVG next to the
# log when Graphviz is installed), makes a page of the log with zynctl report
# (BUILD_DIR/demo-output/report.html) and stops zynsim again whatever happens.
#
#   demo/run-demo.sh [--java JAVA] [--preload LIBS] BUILD_DIR
#
# BUILD_DIR is a configured and built tree: bin/zynsim, bin/zynctl,
# lib/libVantrel.so and java/hwaccess_demo.jar come from there.
#   --java JAVA   the java launcher (default: $JAVA_HOME/bin/java, else java)
#   --preload     LD_PRELOAD for the JVM, which a sanitized build needs
# Ctrl-C (or SIGTERM) stops the demo and zynsim and removes the temporary
# directory; the script then exits 130 (143).
# The library logs to $HOME/OrvexApplications/DRAVIK/Temp/Vantrel.log, and
# deletes that log when it is loaded. So the JVM runs with a HOME of its own
# inside the temporary directory: demos run side by side, and the user's own
# log is never touched. The demo's log is kept as
# BUILD_DIR/demo-output/Vantrel.log.
set -euo pipefail

readonly ready_timeout_steps=100   # 0.1 s each: zynsim gets ten seconds to start
usage="usage: demo/run-demo.sh [--java JAVA] [--preload LIBS] BUILD_DIR"

java="" preload="" build=""
while (($#)); do
    case "$1" in
        --java) java="${2:?--java needs a program}"; shift 2 ;;
        --preload) preload="${2:?--preload needs a library list}"; shift 2 ;;
        -h|--help) echo "$usage"; exit 0 ;;
        -*) echo "run-demo.sh: unknown option '$1'" >&2; echo "$usage" >&2; exit 2 ;;
        *)
            if [[ -n "$build" ]]; then
                echo "run-demo.sh: only one build directory, please" >&2; exit 2
            fi
            build="$1"; shift ;;
    esac
done
if [[ -z "$build" ]]; then
    echo "$usage" >&2
    exit 2
fi
if [[ -z "$java" ]]; then
    if [[ -n "${JAVA_HOME:-}" && -x "$JAVA_HOME/bin/java" ]]; then
        java="$JAVA_HOME/bin/java"
    else
        java=java
    fi
fi

zynsim="$build/bin/zynsim"
zynctl="$build/bin/zynctl"
library_dir="$build/lib"
demo_jar="$build/java/hwaccess_demo.jar"
for needed in "$zynsim" "$zynctl" "$library_dir/libVantrel.so" "$demo_jar"; do
    if [[ ! -e "$needed" ]]; then
        echo "run-demo.sh: $needed is missing: build $build first (cmake --build $build)" >&2
        exit 1
    fi
done
if ! command -v "$java" >/dev/null; then
    echo "run-demo.sh: no java launcher '$java' (install openjdk-17-jdk-headless or give --java)" >&2
    exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/zyn-demo.XXXXXX")"
zynsim_pid="" java_pid=""
cleanup() {
    local pid
    for pid in "$java_pid" "$zynsim_pid"; do
        if [[ -n "$pid" ]]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    java_pid="" zynsim_pid=""
    rm -rf "$work"
}
# zynsim and the JVM run in sessions of their own, so that the terminal's
# Ctrl-C reaches this script alone: it stops the demo first, then the module,
# and says so, instead of zynsim dying under the running demo.
interrupted() {
    trap - INT TERM
    cleanup
    echo "demo: interrupted; the simulated module is stopped" >&2
    exit "$1"
}
trap cleanup EXIT
trap 'interrupted 130' INT
trap 'interrupted 143' TERM

# The JVM's private home; the library logs below it but never creates the
# log directory.
demo_home="$work/home"
log_dir="$demo_home/OrvexApplications/DRAVIK/Temp"
mkdir -p "$log_dir"
log_file="$log_dir/Vantrel.log"
output_dir="$build/demo-output"

module_socket="$work/module.sock"
control_socket="$work/control.sock"
# The file exists before zynsim starts, so that waiting for its ready line
# never reads a file that is not there yet.
: >"$work/zynsim.out"
setsid "$zynsim" --socket "$module_socket" --control "$control_socket" >"$work/zynsim.out" 2>&1 &
zynsim_pid=$!
# zynsim's ready line gives the ZYN_SIMULATOR value that reaches it.
ready_prefix="zynsim: ready, ZYN_SIMULATOR="
for ((step = 0; step < ready_timeout_steps; step++)); do
    if grep -qF "$ready_prefix" "$work/zynsim.out" || ! kill -0 "$zynsim_pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
simulator=$(sed -n "s/^$ready_prefix//p" "$work/zynsim.out")
if [[ -z "$simulator" ]]; then
    echo "run-demo.sh: the simulated module zynsim did not start:" >&2
    sed 's/^/  /' "$work/zynsim.out" >&2
    exit 1
fi
echo "demo: simulated ZYN module running (zynsim, pid $zynsim_pid), module socket $module_socket"

explain_options=("-Dzynctl=$zynctl")
if command -v dot >/dev/null; then
    explain_options+=("-Dzynctl.svg=$log_dir/advanced-program.svg")
fi

status=0
(
    export HOME="$demo_home"
    export ZYN_SIMULATOR="$simulator"
    if [[ -n "$preload" ]]; then
        export LD_PRELOAD="$preload"
    fi
    exec setsid "$java" "-Djava.library.path=$library_dir" "-Dzynsim.control=$control_socket" \
        "${explain_options[@]}" -jar "$demo_jar"
) &
java_pid=$!
wait "$java_pid" || status=$?
java_pid=""

# keep_output <file> <name>: copies a file of the run into the build's
# demo-output directory under a temporary name first, then renames it, so
# that a reader (or a demo beside this one) never sees half a file.
keep_output() {
    local kept
    mkdir -p "$output_dir"
    kept="$(mktemp "$output_dir/.$2.XXXXXX")"
    cp "$1" "$kept"
    chmod 644 "$kept"
    mv -f "$kept" "$output_dir/$2"
    echo "demo: $3 kept as $output_dir/$2"
}
if [[ -f "$log_file" ]]; then
    keep_output "$log_file" Vantrel.log "the log"
else
    echo "run-demo.sh: the library wrote no log at $log_file" >&2
    ((status != 0)) || status=1
fi
if [[ -f "$log_dir/advanced-program.svg" ]]; then
    keep_output "$log_dir/advanced-program.svg" advanced-program.svg "the Advanced program's picture"
fi
# The log as the page a support engineer would read, beside it: made from
# this run's own log (a demo beside this one keeps its own), written by
# zynctl report whole or not at all.
if [[ -f "$log_file" ]]; then
    if "$zynctl" report --log "$log_file" -o "$output_dir/report.html" >/dev/null; then
        echo "demo: the log as a page: $output_dir/report.html"
    else
        echo "run-demo.sh: zynctl report could not make a page of $log_file" >&2
        ((status != 0)) || status=1
    fi
fi

if ((status != 0)); then
    echo "run-demo.sh: the demo did not give the expected results (exit status $status)" >&2
fi

exit "$status"
