#!/bin/sh
# The desktop entry and the software-centre data, checked by the validators
# the desktop's own tools use, laid out as an install lays them out. Exits 77
# (skipped) where the validator is not installed.
#   desktop-data-check.sh desktop-entry|metainfo DIST_DIR PROJECT_VERSION
set -eu
what="$1"
dist="$2"
version="$3"
id=app.tavelo.Tavelo

needs() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "$1 is not installed ($2): skipped"
        exit 77
    fi
}

case "$what" in
desktop-entry)
    needs desktop-file-validate desktop-file-utils
    # Errors end in a failed status; warnings fail the check too.
    report="$(desktop-file-validate "$dist/$id.desktop" 2>&1)" || { echo "$report"; exit 1; }
    echo "$report"
    if echo "$report" | grep -q "error:\|warning:"; then
        exit 1
    fi
    ;;
metainfo)
    needs appstreamcli appstream
    metainfo="$dist/$id.metainfo.xml"
    appstreamcli validate --no-net --strict "$metainfo"
    # With the desktop entry and the icon where an install puts them, so the
    # launchable is checked against the entry it names.
    tree="$(mktemp -d)"
    trap 'rm -rf "$tree"' EXIT
    mkdir -p "$tree/usr/share/metainfo" "$tree/usr/share/applications" "$tree/usr/share/icons/hicolor/scalable/apps"
    cp "$metainfo" "$tree/usr/share/metainfo/"
    cp "$dist/$id.desktop" "$tree/usr/share/applications/"
    cp "$dist/../resources/mark.svg" "$tree/usr/share/icons/hicolor/scalable/apps/$id.svg"
    appstreamcli validate-tree --no-net --strict "$tree"
    # The newest release is this version.
    newest="$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)"
    if [ "$newest" != "$version" ]; then
        echo "the newest release in $metainfo is '$newest', the project's version is $version"
        exit 1
    fi
    # Every screenshot is a file of dist/screenshots of the size it states.
    sed -n 's/.*<image[^>]* width="\([0-9]*\)" height="\([0-9]*\)"[^>]*>\([^<]*\)<.*/\1 \2 \3/p' "$metainfo" >"$tree/shots"
    if [ ! -s "$tree/shots" ]; then
        echo "no screenshot with its size in $metainfo"
        exit 1
    fi
    while read -r width height url; do
        file="$dist/screenshots/$(basename "$url")"
        if [ ! -f "$file" ]; then
            echo "the screenshot $url is not in dist/screenshots"
            exit 1
        fi
        if command -v identify >/dev/null 2>&1; then
            size="$(identify -format '%w %h' "$file")"
            if [ "$size" != "$width $height" ]; then
                echo "$file is $size, the metainfo says $width $height"
                exit 1
            fi
        fi
    done <"$tree/shots"
    ;;
*)
    echo "usage: $0 desktop-entry|metainfo DIST_DIR PROJECT_VERSION"
    exit 2
    ;;
esac
