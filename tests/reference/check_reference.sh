#!/usr/bin/env bash
# The designer's reference is read from the registry; assets/scenes/REFERENCE.md is that text
# checked in. Fails when the file is stale, and when a field or an operation has no line saying
# what it means (a designer reads nothing else).
# usage: check_reference.sh CONVOY_SIM REFERENCE_MD
set -uo pipefail
sim=${1:?usage: check_reference.sh CONVOY_SIM REFERENCE_MD}
ref=${2:?usage: check_reference.sh CONVOY_SIM REFERENCE_MD}
now=$(mktemp)
trap 'rm -f "$now"' EXIT
if ! "$sim" --describe >"$now"; then
    echo "check_reference: $sim --describe failed" >&2
    exit 1
fi
status=0
# A field row ends in an empty meaning cell; an operation line has no ": what it does".
undocumented=$(awk '/^## /{type=$2} /^\| `[^`]+` \|.*\|  \|$/{print type ": field " $2} /^- `[^`]+\([a-z]*\)`( \(a routine\))?$/{print type ": operation " $2}' "$now")
if [ -n "$undocumented" ]; then
    echo "check_reference: say what these mean in their registration (t.field/t.op doc):" >&2
    echo "$undocumented" >&2
    status=1
fi
if ! diff -u "$ref" "$now" >&2; then
    echo "check_reference: $ref is stale; run scripts/reference" >&2
    status=1
fi
exit $status
