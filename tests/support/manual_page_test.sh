#!/usr/bin/env bash
# A program's manual page against the program's own --help: every long
# option, subcommand, control command and ZYN_ variable the help texts name
# is in the page; the page has the sections a manual page has, man renders it
# without a warning, whatis finds its NAME line, and its examples stand apart
# from the prose around them.
#
#   tests/support/manual_page_test.sh PROGRAM PAGE      (PAGE may be gzipped)
set -euo pipefail
usage="usage: manual_page_test.sh PROGRAM PAGE"
program=${1:?$usage}
page=${2:?$usage}
name=$(basename "$program")
failures=0
fail() { echo "FAILED: $name(1): $*" >&2; failures=$((failures + 1)); }

# The page's text as written, with roff's escapes for hyphens and fonts
# undone, and as man renders it for an 80-column terminal.
source_text=$(zcat -f "$page" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(aq/'"'"'/g' -e 's/\\c$//')
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
    fail "man cannot render it"
[[ -z "$warnings" ]] || fail "man --warnings: $warnings"
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | col -bx)

# section NAME: the rendered lines of that section, without its heading.
section() { awk -v want="$1" '/^[A-Z]/ { on = ($0 == want); next } on' <<<"$rendered"; }
in_page() { grep -qE -- "(^|[^a-zA-Z0-9-])$1([^a-zA-Z0-9-]|$)" <<<"$source_text"; }

for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
    grep -qx "$heading" <<<"$rendered" || fail "no $heading section"
done

whatis=$(lexgrog "$page" 2>&1) || fail "whatis finds no NAME line: $whatis"
grep -q ": \"$name - ." <<<"$whatis" || fail "the NAME line is not \"$name - what it is\": $whatis"

# The help texts: the program's, and each subcommand's.
help=$("$program" --help) || fail "$name --help fails"
subcommands=$(awk '/^Subcommands:$/ { on = 1; next } on && /^$/ { on = 0 } on && /^  [a-z]/ { print $1 }' <<<"$help")
all_help=$help
for subcommand in $subcommands; do
    in_page "$subcommand" || fail "the subcommand $subcommand is missing"
    all_help+=$'\n'$("$program" "$subcommand" --help) || fail "$name $subcommand --help fails"
done

# Each option an Options: block of a help text defines.
options=$(grep -oE '^ +(-[a-zA-Z],)?--[a-z][a-z0-9-]*' <<<"$all_help" | sed 's/.*--/--/' | sort -u)
[[ -n "$options" ]] || fail "found no option in $name --help"
for option in $options; do
    in_page "$option" || fail "the option $option is missing"
done

# Control commands: the names in the help's "Control commands" list, each
# under CONTROL COMMANDS.
control_commands=$(awk '/^Control commands/ { on = 1; next }
    on && /^  [a-z][a-z-]* / { print $1; listed = 1; next }
    on && listed && /^[^ ]/ { on = 0 }' <<<"$help")
if [[ -n "$control_commands" ]]; then
    control_section=$(section "CONTROL COMMANDS")
    for command in $control_commands; do
        grep -qE "^       $command( |$)" <<<"$control_section" || fail "the control command $command is missing"
    done
fi

for variable in $(grep -oE 'ZYN_[A-Z_]*[A-Z]' <<<"$all_help" | sort -u); do
    section ENVIRONMENT | grep -qE "^       $variable( |$)" || fail "ENVIRONMENT does not describe $variable"
done

# In EXAMPLES, prose (at the section's own indentation) and an example
# (indented further) meet only across an empty line.
run_in=$(section EXAMPLES | awk '
    /^$/ { blank = 1; next }
    { match($0, /^ */); prose = (RLENGTH == 7)
      if (seen && !blank && prose != was_prose) print NR ": " $0
      was_prose = prose; seen = 1; blank = 0 }')
[[ -z "$run_in" ]] || fail "an example runs into the prose of EXAMPLES: $run_in"

if ((failures)); then
    exit 1
fi
echo "ok: $name(1) holds $(wc -w <<<"$options") options, $(wc -w <<<"$subcommands") subcommands$(
    [[ -n "$control_commands" ]] && echo ", $(wc -w <<<"$control_commands") control commands") of $name --help; man renders it without a warning"
