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
# --help is the usage on standard output; an option where a folder belongs is refused.
for help in --help -h; do
  out=$("$mkdisc" "$help" 2>&1)
  status=$?
  if [[ $status -ne 0 || "$out" != "usage: mkdisc SOURCE-FOLDER DISC-FOLDER" ]]; then
    echo "mkdisc-arguments: mkdisc $help gave status $status: $out"
    failed=1
  fi
done
err=$("$mkdisc" "$source" --disc 2>&1 >/dev/null)
if [[ $? -ne 2 || "$err" != "mkdisc: unknown option --disc; usage: mkdisc SOURCE-FOLDER DISC-FOLDER" ]]; then
  echo "mkdisc-arguments: an option where the disc folder belongs: $err"
  failed=1
fi
if [[ -n "$(ls -A)" ]]; then
  echo "mkdisc-arguments: bad arguments wrote $(ls -A | tr '\n' ' ')"
  failed=1
fi
exit $failed
