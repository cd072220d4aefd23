#!/usr/bin/env bash
# The module boundaries, checked on the #include lines of src/ (the build enforces most of them by
# giving each module only the include directories of what it links; this catches what the compiler
# cannot: library headers that sit on the default include path, such as <sqlite3.h>, and paths
# that climb out of a folder with "..").
#
#   core       reaches nothing above it (only platform/core)
#   platform   reaches no game folder and not app/; only the renderer reaches platform/render
#   game       reaches no library header, not app/ and not platform/render
#   app        the front ends: anything
#
# usage: check_includes.sh SRC_DIR [EXTRA_FILE AS_PATH]...
#   EXTRA_FILE is checked as if it were SRC_DIR/AS_PATH (how the suite proves the check bites).
set -uo pipefail
src=${1:?usage: check_includes.sh SRC_DIR [EXTRA_FILE AS_PATH]...}
shift

# Headers of the libraries the platform wraps (first path component, or the file itself).
library='^(bt[A-Za-z]*\.h|Bullet[A-Za-z]*|LinearMath|Recast[A-Za-z]*\.h|Detour[A-Za-z]*\.h|DetourCrowd|recastnavigation|SDL[A-Za-z0-9_]*\.h|SDL2|imgui[A-Za-z_]*\.h|backends|imgui|GL|glm|sqlite3\.h|stb_[a-z_]*\.h|stb|nlohmann|CLI|benchmark|gtest|gmock)(/|$)'

faults=0
fault() {
    echo "$1:$2: $3" >&2
    faults=$((faults + 1))
}

# The module a path below src/ belongs to: platform/<name>, app, or a game folder.
module_of() {
    case $1 in
        platform/*) local rest=${1#platform/}; echo "platform/${rest%%/*}" ;;
        *) echo "${1%%/*}" ;;
    esac
}

check_file() {
    local file=$1 rel=$2
    local mod kind
    mod=$(module_of "$rel")
    case $mod in
        platform/core) kind=core ;;
        platform/*) kind=platform ;;
        app) kind=app ;;
        *) kind=game ;;
    esac
    [ "$kind" = app ] && return 0
    local n=0 line target tmod
    while IFS= read -r line; do
        n=$((n + 1))
        [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]] || continue
        target=${BASH_REMATCH[2]}
        if [ "${BASH_REMATCH[1]}" = '<' ]; then
            if [[ $target =~ $library ]]; then
                [ "$kind" = game ] && fault "$rel" $n "a game folder includes the library header <$target>"
            fi
            continue
        fi
        case $target in
            ../* | */../*) fault "$rel" $n "\"$target\" climbs out of its folder; name the module's path"; continue ;;
            */*) ;;
            *) continue ;;  # a header beside the file
        esac
        tmod=$(module_of "$target")
        [ "$tmod" = "$mod" ] && continue
        case $kind in
            core) fault "$rel" $n "core reaches \"$target\" (above it)" ;;
            platform)
                case $tmod in
                    app) fault "$rel" $n "platform reaches the front ends: \"$target\"" ;;
                    platform/render)
                        fault "$rel" $n "only the renderer's own files reach \"$target\"" ;;
                    platform/*) ;;
                    *) fault "$rel" $n "platform reaches the game folder of \"$target\"" ;;
                esac ;;
            game)
                case $tmod in
                    app) fault "$rel" $n "a game folder reaches the front ends: \"$target\"" ;;
                    platform/render) fault "$rel" $n "a game folder reaches the renderer: \"$target\"" ;;
                esac ;;
        esac
    done <"$file"
}

while IFS= read -r f; do
    check_file "$f" "${f#"$src"/}"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
while [ $# -ge 2 ]; do
    check_file "$1" "$2"
    shift 2
done

if [ $faults -gt 0 ]; then
    echo "check_includes: $faults include(s) cross a module boundary" >&2
    exit 1
fi
echo "check_includes: every include of $src keeps to its module's boundaries"
