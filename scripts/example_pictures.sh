#!/usr/bin/env bash
# Makes the pictures of the scored example that README shows, in
# examples/scored/, from a build's Ostrel (default build-example/Ostrel, as
# scripts/example.sh builds it). The tests check that they are current.
# Usage: scripts/example_pictures.sh [OSTREL]
set -euo pipefail
cd "$(dirname "$0")/.."
ostrel=${1:-build-example/Ostrel}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/top50" "$work/all" "$work/native50"
"$ostrel" -dockingFile examples/scored/docking.txt -pdbDir examples -rec 3hsy_A -lig 3hsy_B \
  -o "$work/top50" -format table -energy 11 -top 50 -propensity >/dev/null
"$ostrel" -dockingFile examples/scored/docking.txt -pdbDir examples -rec 3hsy_A -lig 3hsy_B \
  -o "$work/all" -format table -energy 11 -native examples/scored/3hsy_B_native.pdb >/dev/null
"$ostrel" -dockingFile examples/scored/docking.txt -pdbDir examples -rec 3hsy_A -lig 3hsy_B \
  -o "$work/native50" -format table -energy 11 -top 50 -propensity -native examples/scored/3hsy_B_native.pdb >/dev/null
cp "$work/top50/3hsy_A-3hsy_B_propensity.svg" "$work/all/3hsy_A-3hsy_B_funnel.svg" \
  "$work/native50/3hsy_A-3hsy_B_contacts.svg" examples/scored/
echo "examples/scored/3hsy_A-3hsy_B_propensity.svg, _funnel.svg and _contacts.svg made again"
