#!/usr/bin/env bash
# model-view stopped during start-up leaves no disc folder of its own behind.
#   ModelViewStopped.sh VIEW WORK HOW   (HOW: power or signal)
# power: the power button at the first retrace (TENURA_FRAMES=1); signal: a
# SIGTERM as soon as the folder is there. A program still running once its
# shut-down has begun gets two more signals (the second ends it at once): a
# press during start-up can leave the shut-down waiting. Either way the folder
# must be gone once the program's output ends.
set -uo pipefail
view="$1" work="$2" how="$3"
rm -rf "$work" && mkdir -p "$work/tmp" || exit 1
log="$work/log.txt"
frames=()
[ "$how" = power ] && frames=(TENURA_FRAMES=1)
{
    env "${frames[@]}" TENURA_HEADLESS=1 TENURA_LOCKSTEP=1 TENURA_FLASH="$work/flash" TMPDIR="$work/tmp" \
        "$view" --demo cube >"$log" 2>&1 &
    pid=$!
    if [ "$how" = signal ]; then
        while kill -0 "$pid" 2>/dev/null && [ -z "$(ls -A "$work/tmp")" ]; do :; done
        kill -TERM "$pid" 2>/dev/null
    fi
    while kill -0 "$pid" 2>/dev/null && ! grep -q "Starting to shutdown" "$log"; do :; done
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null
        while kill -0 "$pid" 2>/dev/null && ! grep -q "power button" "$log"; do kill -TERM "$pid" 2>/dev/null; done
    fi
    wait "$pid"
} | cat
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
