#!/usr/bin/env bash
# Prints the GCC Runtime Library Exception, which the C++ runtime linked
# into every library and program comes under, as Debian's copyright file of
# libstdc++6 holds it: from its title to its last sentence. Prints nothing
# if the file holds no such text.
set -euo pipefail
awk '/^GCC RUNTIME LIBRARY EXCEPTION$/ { on = 1 } on { print } on && /requirements of the license of GCC\.$/ { exit }' \
    /usr/share/doc/libstdc++6/copyright
