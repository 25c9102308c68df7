#!/usr/bin/env bash
# The program plays one seeded game on the sample disc in lockstep, headless,
# on eight rasteriser threads, the person's seat answered from the scripted
# input, for RETRACES retraces: the game's trace holds a line matching EXPECT,
# and presented frame FRAME keeps its pinned HASH and is the picture PICTURE
# (a PNG a person looked at, kept beside this script).
#
#   pinned-frame.sh PROGRAM DISC PERSON-INPUT WORK PICTURE SEATS SEED RETRACES FRAME HASH EXPECT
set -uo pipefail
program="$1" disc="$2" person="$3" work="$4" picture="$5" seats="$6" seed="$7" retraces="$8" frame="$9"
hash="${10}" expect="${11}"
name=$(basename "$picture" .png)
rm -rf "$work" && mkdir -p "$work" || exit 1
bash "$person" 30 >"$work/person.txt" || exit 1
env -u TENURA_TRACE TENURA_DISC="$disc" TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES="$retraces" \
  TENURA_SEATS="$seats" TENURA_SEED="$seed" TENURA_INPUT="$work/person.txt" TENURA_TRACE=game \
  TENURA_GX_THREADS=8 TENURA_HASH="$work/hashes.txt" TENURA_DUMP="$work" TENURA_DUMP_FRAMES="$frame" \
  TENURA_FLASH="$work/flash" "$program" >"$work/run.log" 2>&1
status=$?
[[ $status == 0 ]] || { echo "$name: the run ended with status $status"; tail -n 20 "$work/run.log"; exit 1; }
grep -q -- "$expect" "$work/run.log" || { echo "$name: the game's trace holds no '$expect'"; exit 1; }
got=$(awk -v f="$frame" '$1 == f { print $3 }' "$work/hashes.txt")
[[ "$got" == "$hash" ]] || { echo "$name: frame $frame is ${got:-missing}, not the pinned $hash"; exit 1; }
cmp -s "$work/$(printf 'frame-%06d.png' "$frame")" "$picture" || { echo "$name: frame $frame is not the picture $picture"; exit 1; }
echo "$name: frame $frame holds its pinned hash and picture"
