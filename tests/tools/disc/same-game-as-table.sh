#!/usr/bin/env bash
# One seeded game played twice: by the program on the sample disc (headless, in
# lockstep, drawing nothing, for RETRACES retraces, the person's seat answered
# from the scripted input) and by tenura-sim with the same seats, tokens and
# seed, and the table's person playing as the program's does without screens
# (every choice its second button, trades declined). The board game's call log
# (the scene's lines: dice, moves, messages, screens, decision timers) of the
# program must be the first lines of the table's, long enough to hold the start
# rolls, rolls of the turns, a purchase and rent. The lines of the program's
# board entities and of its front end's saved-games menu (which the table has
# none of) are left out, and so are the falls of the scene's waits (whether a
# token move's end or the waiting action's own lowers a wait follows each
# one's timing of the token's move). The table has no string tables, so its
# computers and squares are named by their names' text ids: the program's
# names (the sample's personalities.txt and board.txt) are read as those ids.
# The seed is one
# whose first TURNS turns hold no auction: in an auction the person's presses
# are bids, and the program's presses fall at other moments of the game than
# the table's.
#
#   same-game-as-table.sh PROGRAM SIM DISC PERSON-INPUT WORK SEED RETRACES TURNS
set -uo pipefail
program="$1" sim="$2" disc="$3" person="$4" work="$5" seed="$6" retraces="$7" turns="$8"
rm -rf "$work" && mkdir -p "$work" || exit 1
bash "$person" 30 >"$work/person.txt" || exit 1

env -u TENURA_TRACE TENURA_DISC="$disc" TENURA_LOCKSTEP=1 TENURA_HEADLESS=1 TENURA_NO_DRAW=1 \
  TENURA_FRAMES="$retraces" TENURA_SEATS=easy,medium,hard,human TENURA_SEED="$seed" \
  TENURA_INPUT="$work/person.txt" TENURA_TRACE=game TENURA_GX_THREADS=1 TENURA_FLASH="$work/flash" \
  "$program" >"$work/program.log" 2>&1 &
env -u TENURA_TRACE -u TENURA_INPUT "$sim" --seats easy,medium,hard,human --tokens 0,1,2,3 --seed "$seed" \
  --max-turns "$turns" --no-screens --trace "$work/table.trace" >"$work/table.out" 2>&1
table_status=$?
wait $!
program_status=$?

failed=0
fail() {
  echo "same-game-as-table: $*"
  failed=1
}
[[ $program_status == 0 ]] || fail "the program ended with status $program_status"
[[ $table_status == 0 ]] || fail "tenura-sim ended with status $table_status"
names=$(sed -nE 's/^personality ([A-Za-z0-9_]+) +"([^"]+)".*/s\/\2\/\1_MALE\/g/p' \
  "$(dirname "$0")/../../../data/sample/personalities.txt")
# A square's name stands between the brackets and commas of a line's parameters.
squares=$(sed -nE 's/^(square|site|station|utility) .*[[:space:]](T_[A-Za-z0-9_]+) +"([^"]+)".*/\3\t\2/p' \
  "$(dirname "$0")/../../../data/sample/board.txt" |
  while IFS=$'\t' read -r name id; do
    printf 's/([[,])%s([],])/\\1%s\\2/g\n' "$(printf '%s' "$name" | sed 's/[][\.*^$/&()+?{}|]/\\&/g')" "$id"
  done)
sed -n 's/^trace game: //p' "$work/program.log" |
  grep -v '^game: \|^board player entity \|^board tile entity \|^saved-game \|^scene wait lowered ' |
  sed "$names" | sed -E "$squares" >"$work/program.game"
sed -nE 's/^[0-9]+ scene //p' "$work/table.trace" | grep -v '^scene wait lowered ' >"$work/table.game"
lines=$(wc -l <"$work/program.game")
grep -q 'auction-screen open' "$work/table.game" && fail "the table's game holds an auction"
count() { grep -c "$1" "$work/program.game"; }
[[ $(count 'scene dice-finished') -ge 7 ]] || fail "the program's game holds fewer than seven rolls"
[[ $(count 'T_PropertyBought') -ge 1 ]] || fail "the program's game holds no purchase"
[[ $(count 'T_PayRent') -ge 1 ]] || fail "the program's game holds no rent"
[[ $(wc -l <"$work/table.game") -ge $lines ]] || fail "the table's game is shorter than the program's"
if ! cmp -s "$work/program.game" <(head -n "$lines" "$work/table.game"); then
  fail "the program's game differs from the table's (< program, > table):"
  diff "$work/program.game" <(head -n "$lines" "$work/table.game") | head -n 20
fi
if [[ $failed -ne 0 ]]; then
  echo "--- the end of the program's output"
  grep -v 'tile entity' "$work/program.log" | tail -n 15
  exit 1
fi
echo "same-game-as-table: $lines lines alike: $(count 'scene dice-finished') rolls," \
  "$(count 'T_PropertyBought') purchases, $(count 'T_PayRent') rents"
