#!/usr/bin/env bash
# The user-file installer creates the system directory and CANDRV.INI once and
# leaves an existing file alone.
set -euo pipefail
script=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

ZEL_SYSTEM_DIR=$root/sys/dir "$script"
test -f "$root/sys/dir/CANDRV.INI" || { echo "CANDRV.INI not created"; exit 1; }
grep -q '^Default=virtual:0$' "$root/sys/dir/CANDRV.INI" || { echo "no default interface"; exit 1; }

echo "mine" > "$root/sys/dir/CANDRV.INI"
ZEL_SYSTEM_DIR=$root/sys/dir "$script"
test "$(cat "$root/sys/dir/CANDRV.INI")" = "mine" || { echo "existing file replaced"; exit 1; }

env -u ZEL_SYSTEM_DIR XDG_CONFIG_HOME=$root/xdg "$script"
test -f "$root/xdg/trelvandor/CANDRV.INI" || { echo "XDG place not used"; exit 1; }
echo ok
