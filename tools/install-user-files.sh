#!/usr/bin/env bash
# Does for the current user what an installer does: creates the per-user
# "Windows directory" with the CAN driver's configuration file CANDRV.INI and the
# programs' settings (ZELAPP.INI, VMOXAPP.INI, copied from the template ZELAPP.INI
# beside this folder) when they are missing, so that the programs' first start
# finds them. An existing file is left as it is; nothing is written into the
# checkout.
#
# The directory is the program's: $ZEL_SYSTEM_DIR when set, else
# $XDG_CONFIG_HOME/trelvandor, else ~/.config/trelvandor.
set -euo pipefail

if [ -n "${ZEL_SYSTEM_DIR:-}" ]; then
  dir=$ZEL_SYSTEM_DIR
elif [ -n "${XDG_CONFIG_HOME:-}" ]; then
  dir=$XDG_CONFIG_HOME/trelvandor
else
  dir=$HOME/.config/trelvandor
fi

template=$(cd "$(dirname "$0")/.." && pwd)/ZELAPP.INI

mkdir -p "$dir"
for name in ZELAPP.INI VMOXAPP.INI; do
  if [ ! -e "$dir/$name" ] && [ -f "$template" ]; then
    tmp=$(mktemp "$dir/.$name.XXXXXX")
    cp "$template" "$tmp"
    mv "$tmp" "$dir/$name"
  fi
done

ini=$dir/CANDRV.INI
if [ ! -e "$ini" ]; then
  tmp=$(mktemp "$dir/.CANDRV.INI.XXXXXX")
  cat > "$tmp" <<'INI'
; Configuration of the CAN driver-access library.
; The interface the programs use is chosen in their options ([CanInterface] File
; of the application INI): socketcan:<ifname>, or virtual:<n> (n = 0..15), the
; bus shared by the programs of this machine. Nothing set means virtual:0.
[Driver]
Default=virtual:0
INI
  mv "$tmp" "$ini"
fi
