#!/usr/bin/env bash
# The program plays the sample disc in lockstep, headless, for a fixed number
# of retraces, the person's seat answered from the scripted input: three runs
# (eight rasteriser threads twice, one thread once, for ONE-FRAMES retraces:
# one thread is slow in a sanitizer build) must give the same frame hashes and
# the same game trace (the one-thread run's the first of them), and the trace
# must show the game set up and
# in play with a roll, and with REQUIRE=all moves, purchases and rent too (a
# run long enough for those takes many minutes in a sanitizer build).
#
#   sample-disc-game.sh PROGRAM DISC PERSON-INPUT WORK FRAMES ONE-FRAMES SEED [all]
set -uo pipefail
program="$1" disc="$2" person="$3" work="$4" frames="$5" one_frames="$6" seed="$7" require="${8:-}"
rm -rf "$work" && mkdir -p "$work" || exit 1
bash "$person" 30 >"$work/person.txt" || exit 1

run() { # NAME THREADS RETRACES
  env -u TENURA_TRACE TENURA_DISC="$disc" TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES="$3" \
    TENURA_SEATS=easy,medium,hard,human TENURA_SEED="$seed" TENURA_INPUT="$work/person.txt" \
    TENURA_TRACE=game,flow TENURA_GX_THREADS="$2" TENURA_HASH="$work/$1.hash" \
    TENURA_FLASH="$work/flash-$1" "$program" >"$work/$1.log" 2>&1
  echo $? >"$work/$1.status"
}
run eight 8 "$frames" &
run again 8 "$frames" &
run one 1 "$one_frames" &
wait

failed=0
fail() {
  echo "sample-disc-game: $*"
  failed=1
}
for name in eight again one; do
  [[ "$(cat "$work/$name.status")" == 0 ]] || fail "run $name ended with status $(cat "$work/$name.status")"
  [[ -s "$work/$name.hash" ]] || fail "run $name wrote no frame hashes"
done
trace="$work/eight.log"
expect() { # WHAT PATTERN
  grep -Eq "$2" "$trace" || fail "the trace shows no $1 ($2)"
}
expect "set-up of the four seats" 'trace game: board player entity Player4'
expect "game in play" 'trace game: game: in play, 4 players'
expect "roll" 'trace game: scene dice-finished player [0-3] faces [1-6] [1-6]'
if [[ "$require" == all ]]; then
  expect "move" 'T_CurrentPlayerMovingTo \[[A-Za-z0-9_]*,T_Tile[0-9]+\]'
  expect "purchase" 'T_PropertyBought'
  expect "rent" 'T_PayRent'
fi
grep -q "refused\|damaged\|could not be opened" "$trace" && fail "a file of the disc was refused: $(grep -m1 "refused\|damaged\|could not be opened" "$trace")"
cmp -s "$work/eight.hash" "$work/again.hash" || fail "two runs on eight threads gave different frames"
cmp -s <(head -n "$(wc -l <"$work/one.hash")" "$work/eight.hash") "$work/one.hash" ||
  fail "one and eight threads gave different frames"
grep '^trace game' "$work/eight.log" >"$work/eight.game"
grep '^trace game' "$work/again.log" >"$work/again.game"
grep '^trace game' "$work/one.log" >"$work/one.game"
cmp -s "$work/eight.game" "$work/again.game" || fail "two runs told different games"
cmp -s <(head -n "$(wc -l <"$work/one.game")" "$work/eight.game") "$work/one.game" ||
  fail "one and eight threads told different games"
# The frames pinned beside their pictures come here (the board at the start,
# mid-game with buildings, the end), compared against "$work/eight.hash".
if [[ $failed -ne 0 ]]; then
  echo "--- the end of the trace"
  grep -v "tile entity" "$trace" | tail -n 25
  exit 1
fi
echo "sample-disc-game: $(grep -c 'dice-finished' "$trace") rolls, $(grep -c 'T_CurrentPlayerMovingTo' "$trace") moves, $(grep -c 'T_PropertyBought' "$trace") purchases, $(grep -c 'T_PayRent' "$trace") rents in $frames retraces"
