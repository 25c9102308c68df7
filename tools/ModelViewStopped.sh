#!/usr/bin/env bash
# model-view stopped during start-up leaves no disc folder of its own behind.
#   ModelViewStopped.sh VIEW WORK HOW   (HOW: power or signal)
# power: the power button at the first retrace (TENURA_FRAMES=1); signal: a
# SIGTERM as soon as the folder is there, and no other: the shut-down it
# starts ends by itself. Either way the folder must be gone once the program's
# output ends (the log is written through a pipe, so its end is that end).
set -uo pipefail
view="$1" work="$2" how="$3"
rm -rf "$work" && mkdir -p "$work/tmp" || exit 1
log="$work/log.txt"
frames=()
[ "$how" = power ] && frames=(TENURA_FRAMES=1)
{
    env "${frames[@]}" TENURA_HEADLESS=1 TENURA_LOCKSTEP=1 TENURA_FLASH="$work/flash" TMPDIR="$work/tmp" \
        "$view" --demo cube 2>&1 &
    pid=$!
    if [ "$how" = signal ]; then
        while kill -0 "$pid" 2>/dev/null && [ -z "$(ls -A "$work/tmp")" ]; do :; done
        kill -TERM "$pid" 2>/dev/null
    fi
    wait "$pid"
} | cat >"$log" # ends once every holder of the output (the folder's watcher too) is done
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
