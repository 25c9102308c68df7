#!/usr/bin/env bash
# model-view stopped during start-up leaves no disc folder of its own behind.
#   ModelViewStopped.sh VIEW WORK HOW   (HOW: power or signal)
# power: the power button at the first retrace (TENURA_FRAMES=1); signal: a
# SIGTERM as soon as the folder is there, and no other: the shut-down it
# starts ends by itself. Either way the folder
# must be gone once the program's output ends: the output goes through a pipe
# whose reader ends only when the program and its watching child have both let
# go of it.
set -uo pipefail
view="$1" work="$2" how="$3"
rm -rf "$work" && mkdir -p "$work/tmp" || exit 1
log="$work/log.txt"
frames=()
[ "$how" = power ] && frames=(TENURA_FRAMES=1)
mkfifo "$work/output" || exit 1
cat "$work/output" >"$log" &
reader=$!
env "${frames[@]}" TENURA_HEADLESS=1 TENURA_LOCKSTEP=1 TENURA_FLASH="$work/flash" TMPDIR="$work/tmp" \
    "$view" --demo cube >"$work/output" 2>&1 &
pid=$!
if [ "$how" = signal ]; then
    while kill -0 "$pid" 2>/dev/null && [ -z "$(ls -A "$work/tmp")" ]; do :; done
    kill -TERM "$pid" 2>/dev/null
fi
wait "$pid"
wait "$reader"
left=$(ls -A "$work/tmp")
if [ -n "$left" ]; then
    echo "$how: left behind $left" >&2
    cat "$log" >&2
    exit 1
fi
if grep -qE "runtime error|Sanitizer" "$log"; then
    cat "$log" >&2
    exit 1
fi
rm -rf "$work"
