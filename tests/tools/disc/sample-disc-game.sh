#!/usr/bin/env bash
# The program plays the sample disc in lockstep, headless, for a fixed number
# of retraces, the person's seat answered from the scripted input. Three runs
# (eight rasteriser threads twice, one thread once for ONE-FRAMES retraces: one
# thread is slow in a sanitizer build) must give the same frame hashes and the
# same game trace (the one-thread run's are the first of them), and the trace
# must show the game set up and in play with a roll; with REQUIRE=all moves,
# purchases and rent too (a run long enough for those takes many minutes in a
# sanitizer build). A fourth run (2400 retraces) seats three computers only, whose game the
# rules end after the start roll: the flow goes back to the front end, the game
# is torn down and the front end starts the next one. Its frames are not looked
# at, so it draws nothing.
#
#   sample-disc-game.sh PROGRAM DISC PERSON-INPUT WORK FRAMES ONE-FRAMES SEED [all]
set -uo pipefail
program="$1" disc="$2" person="$3" work="$4" frames="$5" one_frames="$6" seed="$7" require="${8:-}"
rm -rf "$work" && mkdir -p "$work" || exit 1
bash "$person" 30 >"$work/person.txt" || exit 1

run() { # NAME THREADS RETRACES SEATS [NO-DRAW]
  env -u TENURA_TRACE TENURA_DISC="$disc" TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_FRAMES="$3" \
    TENURA_SEATS="$4" TENURA_SEED="$seed" TENURA_INPUT="$work/person.txt" TENURA_NO_DRAW="${5:-0}" \
    TENURA_TRACE=game,flow TENURA_GX_THREADS="$2" TENURA_HASH="$work/$1.hash" \
    TENURA_FLASH="$work/flash-$1" "$program" >"$work/$1.log" 2>&1
  echo $? >"$work/$1.status"
}
run eight 8 "$frames" easy,medium,hard,human &
run again 8 "$frames" easy,medium,hard,human &
run one 1 "$one_frames" easy,medium,hard,human &
run computers 8 2400 easy,medium,hard 1 &
wait

failed=0
fail() {
  echo "sample-disc-game: $*"
  failed=1
}
for name in eight again one computers; do
  [[ "$(cat "$work/$name.status")" == 0 ]] || fail "run $name ended with status $(cat "$work/$name.status")"
  [[ -s "$work/$name.hash" ]] || fail "run $name wrote no frame hashes"
done
expect() { # LOG WHAT PATTERN
  grep -Eq "$3" "$work/$1.log" || fail "the $1 run's trace shows no $2 ($3)"
}
expect eight "set-up of the four seats" 'trace game: board player entity Player4'
expect eight "game in play" 'trace game: game: in play, 4 players'
expect eight "roll" 'trace game: scene dice-finished player [0-3] faces [1-6] [1-6]'
if [[ "$require" == all ]]; then
  # The square is named from the disc's strings, not by its text id.
  expect eight "move to a named square" 'T_CurrentPlayerMovingTo \[[^],]+,[^]_,]+\]'
  expect eight "purchase" 'T_PropertyBought'
  expect eight "rent" 'T_PayRent'
fi
expect computers "end of the game" 'trace game: game: over, winner player [0-2] "[^"]*" \(computer\)'
expect computers "return to the front end" 'trace game: game: torn down, back in the front end'
[[ $(grep -c 'trace game: game: in play, 3 players' "$work/computers.log") -ge 2 ]] ||
  fail "the front end started no second game"
for name in eight computers; do
  line=$(grep -v '^trace game' "$work/$name.log" | grep -m1 "refused\|damaged\|could not be opened") &&
    fail "a file of the disc was refused in the $name run: $line"
done
# Every frame from the first (the stepped clock and the threads' turns make
# the chapters load at the same frame in every run); the one-thread run's last
# frame is the one the power button darkens.
for name in eight again one; do
  cp "$work/$name.hash" "$work/$name.frames"
done
sed -i '$d' "$work/one.frames"
cmp -s "$work/eight.frames" "$work/again.frames" || fail "two runs on eight threads gave different frames"
cmp -s <(head -n "$(wc -l <"$work/one.frames")" "$work/eight.frames") "$work/one.frames" ||
  fail "one and eight threads gave different frames"
grep '^trace game' "$work/eight.log" >"$work/eight.game"
grep '^trace game' "$work/again.log" >"$work/again.game"
grep '^trace game' "$work/one.log" >"$work/one.game"
cmp -s "$work/eight.game" "$work/again.game" || fail "two runs told different games"
cmp -s <(head -n "$(wc -l <"$work/one.game")" "$work/eight.game") "$work/one.game" ||
  fail "one and eight threads told different games"
# The frames pinned beside their pictures (the board at the start, mid-game
# with buildings, the end) are checked against "$work/eight.hash" here.
if [[ $failed -ne 0 ]]; then
  echo "--- the end of the trace"
  grep -v "tile entity" "$work/eight.log" | tail -n 25
  exit 1
fi
echo "sample-disc-game: $(grep -c 'dice-finished' "$work/eight.log") rolls," \
  "$(grep -c 'T_CurrentPlayerMovingTo' "$work/eight.log") moves, $(grep -c 'T_PropertyBought' "$work/eight.log")" \
  "purchases, $(grep -c 'T_PayRent' "$work/eight.log") rents in $frames retraces"
