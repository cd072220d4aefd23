#!/usr/bin/env bash
# The README's layout names every folder of src/ (as `src/<folder>/`), and names no folder that is
# gone: the paragraph per folder stays true to what is on disk.
# usage: check_layout.sh SOURCE_DIR
set -uo pipefail
root=${1:?usage: check_layout.sh SOURCE_DIR}
readme=$root/README.md
status=0
while IFS= read -r dir; do
    rel=${dir#"$root"/}
    if ! grep -qF "\`$rel/\`" "$readme"; then
        echo "check_layout: README.md's layout does not describe $rel/" >&2
        status=1
    fi
done < <(find "$root/src" -mindepth 1 -type d | sort)
while IFS= read -r named; do
    if [ ! -d "$root/$named" ]; then
        echo "check_layout: README.md describes $named/, which is not on disk" >&2
        status=1
    fi
done < <(grep -oE '`src/[a-z_/]+/`' "$readme" | tr -d '`' | sed 's#/$##' | sort -u)
[ $status -eq 0 ] && echo "check_layout: README.md describes every folder of src/"
exit $status
