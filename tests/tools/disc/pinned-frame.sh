#!/usr/bin/env bash
# The program plays one seeded game on the sample disc in lockstep, headless,
# on eight rasteriser threads, the person's seat answered from the scripted
# input, for RETRACES retraces: the game's trace holds a line matching EXPECT,
# and presented frame FRAME keeps its pinned HASH and is the picture PICTURE
# (a PNG a person looked at, kept beside this script). With end-save last, the
# game that ends is saved at once: the profile is committed after the game's
# end, sooner than the minute the round saves keep between them.
#
#   pinned-frame.sh PROGRAM DISC PERSON-INPUT WORK PICTURE SEATS SEED RETRACES FRAME HASH EXPECT [end-save]
set -uo pipefail
program="$1" disc="$2" person="$3" work="$4" picture="$5" seats="$6" seed="$7" retraces="$8" frame="$9"
hash="${10}" expect="${11}" check="${12:-}"
trace=game
[[ "$check" == end-save ]] && trace=game,flash
name=$(basename "$picture" .png)
rm -rf "$work" && mkdir -p "$work" || exit 1
bash "$person" 30 >"$work/person.txt" || exit 1
env -u TENURA_TRACE TENURA_DISC="$disc" TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES="$retraces" \
  TENURA_SEATS="$seats" TENURA_SEED="$seed" TENURA_INPUT="$work/person.txt" TENURA_TRACE="$trace" \
  TENURA_GX_THREADS=8 TENURA_HASH="$work/hashes.txt" TENURA_DUMP="$work" TENURA_DUMP_FRAMES="$frame" \
  TENURA_FLASH="$work/flash" "$program" >"$work/run.log" 2>&1
status=$?
[[ $status == 0 ]] || { echo "$name: the run ended with status $status"; tail -n 20 "$work/run.log"; exit 1; }
grep -q -- "$expect" "$work/run.log" || { echo "$name: the game's trace holds no '$expect'"; exit 1; }
if [[ "$check" == end-save ]]; then
  # The commit times of the profile before and after the game's end.
  read -r before after < <(awk '/trace flash: commit VORLAINE0 / { t = $(NF - 1); if (over) { print last, t; exit } last = t }
    /trace game: game: over/ { over = 1 }' "$work/run.log")
  [[ -n "${after:-}" ]] || { echo "$name: the profile was not committed after the game's end"; exit 1; }
  awk -v b="$before" -v a="$after" 'BEGIN { exit !(a - b < 60) }' ||
    { echo "$name: the end-of-game save at $after s came a minute or more after the last ($before s)"; exit 1; }
  echo "$name: the game's end was saved at $after s, $before s the save before it"
fi
got=$(awk -v f="$frame" '$1 == f { print $3 }' "$work/hashes.txt")
[[ "$got" == "$hash" ]] || { echo "$name: frame $frame is ${got:-missing}, not the pinned $hash"; exit 1; }
cmp -s "$work/$(printf 'frame-%06d.png' "$frame")" "$picture" || { echo "$name: frame $frame is not the picture $picture"; exit 1; }
echo "$name: frame $frame holds its pinned hash and picture"
