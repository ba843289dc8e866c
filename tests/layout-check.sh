#!/bin/sh
# The layers: nothing under src/Views/ includes the application layer, and a
# window's folder includes no other window's folder (Kit, Shell and Menus are
# shared by every window).
set -u
src="$1/src"
status=0
if grep -rn '#include "App/' "$src/Views"; then
    echo "src/Views includes src/App" >&2
    status=1
fi
for dir in "$src"/Views/*/; do
    window=$(basename "$dir")
    case "$window" in Kit|Shell|Menus) shared=1 ;; *) shared=0 ;; esac
    hits=$(grep -rhn '#include "Views/' "$dir" | grep -v "\"Views/\(Kit\|Shell\|Menus\)/" |
           grep -v "\"Views/$window/" || true)
    if [ "$shared" = 1 ] && [ -n "$hits" ]; then
        echo "src/Views/$window, shared by every window, includes a window:" >&2
        echo "$hits" >&2
        status=1
    elif [ -n "$hits" ]; then
        echo "src/Views/$window includes another window's folder:" >&2
        echo "$hits" >&2
        status=1
    fi
done
exit $status
