#!/bin/sh
# The project's licence and the copyright file the package installs: a
# machine-readable copyright file whose every licence is spelled out, where each
# face, icon and data file compiled into the program is named with its own
# licence, and whose licence for the project's files is the one LICENSE holds and
# the software-centre data states.
#   copyright-check.sh SOURCE_DIR
set -eu
src="$1"
copyright="$src/dist/copyright"
failed=0
fail() {
    echo "$*"
    failed=1
}

head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "dist/copyright does not start with the copyright format's Format line"

# One line per Files paragraph, "PATTERNS<TAB>LICENCE", in the file's order;
# a paragraph without Copyright or License is reported.
files="$(awk '
    function flush() {
        if (patterns != "") {
            if (!copyright || licence == "") print "BROKEN\t" patterns
            else print patterns "\t" licence
        }
        patterns = ""; licence = ""; copyright = 0; field = ""
    }
    /^$/ { flush(); next }
    /^Files:/ { field = "files"; sub(/^Files: */, ""); patterns = $0; next }
    /^Copyright:/ { field = ""; copyright = 1; next }
    /^License:/ { field = ""; sub(/^License: */, ""); licence = $0; next }
    /^[^ ]/ { field = ""; next }
    field == "files" { sub(/^ +/, ""); patterns = patterns " " $0 }
    END { flush() }' "$copyright")"
echo "$files" | grep '^BROKEN' | while IFS="$(printf '\t')" read -r _ patterns; do
    echo "the paragraph for $patterns lacks its Copyright or License"
done
if echo "$files" | grep -q '^BROKEN'; then failed=1; fi
files="$(echo "$files" | grep -v '^BROKEN' || true)"

# Every licence a paragraph names is spelled out in a paragraph of its own.
standalone="$(awk '
    /^$/ { if (!hasFiles && licence != "" && body) print licence; hasFiles = 0; licence = ""; body = 0; next }
    /^Files:/ { hasFiles = 1 }
    /^License:/ { sub(/^License: */, ""); licence = $0; next }
    /^ / { if (licence != "") body = 1 }
    END { if (!hasFiles && licence != "" && body) print licence }' "$copyright")"
for name in $(echo "$files" | cut -f 2 | sed 's/ and /\n/g; s/ or /\n/g' | sort -u); do
    echo "$standalone" | grep -qx -- "$name" || fail "the licence $name has no paragraph of its own"
done

# The licence of a path: the last paragraph whose pattern matches it wins.
# Patterns are split without expanding them, and matched as case patterns
# ("*" also crosses "/", as the format says).
set -f
licence_of() {
    found=""
    while IFS="$(printf '\t')" read -r patterns licence; do
        for pattern in $patterns; do
            # shellcheck disable=SC2254
            case "$1" in $pattern) found="$licence" ;; esac
        done
    done <<EOF
$files
EOF
    echo "$found"
}
project="$(echo "$files" | awk -F '\t' '$1 == "*" { print $2 }')"
[ -n "$project" ] || fail "dist/copyright has no paragraph for every file (Files: *)"
cd "$src"
for bundled in $(find resources/Fonts resources/Icons/Symbols -type f | sort) resources/colornames.tsv; do
    licence="$(licence_of "$bundled")"
    if [ -z "$licence" ] || [ "$licence" = "$project" ]; then
        fail "dist/copyright does not name $bundled with its own licence"
    fi
done
set +f

# The same licence in the software-centre data, and its text in LICENSE.
stated="$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' dist/app.tavelo.Tavelo.metainfo.xml)"
[ "$stated" = "$project" ] || fail "the metainfo states the licence '$stated', dist/copyright '$project'"
case "$project" in
GPL-3.0-or-later)
    head -n 2 LICENSE | tr -s ' ' | grep -q "GNU GENERAL PUBLIC LICENSE" &&
        sed -n 2p LICENSE | grep -q "Version 3, 29 June 2007" || fail "LICENSE does not hold the GPL version 3"
    ;;
*) fail "no LICENSE text is known for $project" ;;
esac
exit "$failed"
