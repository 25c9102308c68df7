#!/usr/bin/env bash
# The program plays seed 3's game on the sample disc in lockstep, headless, on
# eight rasteriser threads, the person's seat answered from the scripted input,
# until the first houses stand (the orange group's, about retrace 21,000):
# presented frame 11000 keeps its pinned hash and is the picture kept beside
# this script (a person looked at it: three houses on the orange squares, the
# tokens on their squares).
#
#   mid-game-frame.sh PROGRAM DISC PERSON-INPUT WORK PICTURES
set -uo pipefail
program="$1" disc="$2" person="$3" work="$4" pictures="$5"
frame=11000 hash=2ae1da6097c7f74c retraces=22010
rm -rf "$work" && mkdir -p "$work" || exit 1
bash "$person" 30 >"$work/person.txt" || exit 1
env -u TENURA_TRACE TENURA_DISC="$disc" TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES="$retraces" \
  TENURA_SEATS=easy,medium,hard,human TENURA_SEED=3 TENURA_INPUT="$work/person.txt" TENURA_TRACE=game \
  TENURA_GX_THREADS=8 TENURA_HASH="$work/hashes.txt" TENURA_DUMP="$work" TENURA_DUMP_FRAMES="$frame" \
  TENURA_FLASH="$work/flash" "$program" >"$work/run.log" 2>&1
status=$?
[[ $status == 0 ]] || { echo "mid-game-frame: the run ended with status $status"; tail -n 20 "$work/run.log"; exit 1; }
grep -q 'T_ImprovedProperties' "$work/run.log" || { echo "mid-game-frame: no property was improved"; exit 1; }
got=$(awk -v f="$frame" '$1 == f { print $3 }' "$work/hashes.txt")
[[ "$got" == "$hash" ]] || { echo "mid-game-frame: frame $frame is ${got:-missing}, not the pinned $hash"; exit 1; }
cmp -s "$work/frame-0$frame.png" "$pictures/mid-game.png" ||
  { echo "mid-game-frame: frame $frame is not the picture $pictures/mid-game.png"; exit 1; }
echo "mid-game-frame: frame $frame holds its pinned hash and picture"
