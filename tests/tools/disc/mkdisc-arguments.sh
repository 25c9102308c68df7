#!/usr/bin/env bash
# mkdisc's arguments: too few, too many, or an empty SOURCE or DISC is the
# usage line with exit status 2, and nothing is written (an empty DISC would
# otherwise be the current folder).
#
#   mkdisc-arguments.sh MKDISC SOURCE WORK
set -uo pipefail
mkdisc="$1" source="$2" work="$3"
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
failed=0
usage() { # ARGUMENTS...
  local err status
  err=$("$mkdisc" "$@" 2>&1 >/dev/null)
  status=$?
  if [[ $status -ne 2 || "$err" != "usage: mkdisc SOURCE-FOLDER DISC-FOLDER" ]]; then
    echo "mkdisc-arguments: mkdisc with $# arguments ($*) gave status $status: $err"
    failed=1
  fi
}
usage
usage "$source"
usage "$source" ""
usage "" disc
usage "" ""
usage "$source" disc more
if [[ -n "$(ls -A)" ]]; then
  echo "mkdisc-arguments: bad arguments wrote $(ls -A | tr '\n' ' ')"
  failed=1
fi
exit $failed
