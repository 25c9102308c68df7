#!/usr/bin/env bash
# scripts/play as a person meets it, on a stand-in program (no build: cmake
# and the package check are stubs): the game's turning points show as they
# come and the next game's do not, the winner with its seat; a damaged file's line shows while the game
# waits; a Ctrl-C in the terminal presses the program's power button once; seats
# that could never end a game are refused.
#   PlayTest.sh SOURCE_DIR WORK_DIR
set -uo pipefail
source="$1" work="$2"
rm -rf "$work" && mkdir -p "$work/repo/scripts" "$work/repo/build/optimised/program" \
    "$work/repo/build/optimised/disc" "$work/bin" || exit 1
cp "$source/scripts/play" "$source/scripts/lib.sh" "$source/scripts/person-input" "$work/repo/scripts/" || exit 1
touch "$work/repo/build/optimised/disc/game.rpk"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
printf '#!/bin/sh\necho installed\n' >"$work/bin/dpkg-query"
# The stand-in counts the signals it gets and ends a second after the first;
# TENURA_SEED picks its game: 1 plays one to its end once the test has seen it
# in play, 2 waits for ever behind a damaged board chapter.
program="$work/repo/build/optimised/program/tenura"
cat >"$program" <<'PROGRAM'
#!/usr/bin/env bash
here=$(dirname "$0")
signals=0
trap 'signals=$((signals + 1)); echo $signals >"$here/signals"' INT TERM
echo "Mem1 Space: 1"
echo "$TENURA_FLASH" >"$here/flash"
# 3: seats the program refuses with its own line.
if [[ $TENURA_SEED == 3 ]]; then
    echo "TENURA_SEATS=$TENURA_SEATS: the seats are one to four of human, easy, medium, hard, empty"
    exit 2
fi
if [[ $TENURA_SEED == 1 ]]; then
    echo "storage: no popup screen asks LC_FILE_CORRUPT: answered LC_DELETE_FILE"
    echo "trace game: game: in play, 4 players"
    for ((i = 0; i < 600 && signals == 0; i++)); do [[ -e "$here/seen" ]] && break; sleep 0.1; done
    echo "trace game: scene dice-finished player 0 faces 1 2 0"
    echo "trace game: game: over, winner player 1 \"Captain Tallow\" (computer) with 5 in cash, worth 9"
    echo "trace game: game: torn down, back in the front end"
    echo "trace game: game: in play, 4 players"
else
    echo 'streams: "chapters/tenurabl.rpk" is damaged (its chunks do not parse); nothing loaded'
    echo 'entities: placed-entity file "Flow.Construct" names blueprint "Flow", which is not loaded; no entity of that blueprint is created'
    echo 'trace entities: placed entity "Flow" names blueprint "Flow", which is not loaded'
    echo 'streams: asset "frontend.Tune" is of an unknown type (0x00000000, not its group'"'"'s "Tune"); it is kept as plain data'
    echo 'textures: "SampleWhite" is empty; it is not loaded'
    for steps in 250 500 750; do
        echo "trace flow: game: state 13 has waited $steps steps for the zone Zone_World1"
        echo "trace flow: game: state 13 has waited $steps steps for the zone Zone_World2"
    done
fi
# A minute at most, should the test fail to stop it.
for ((i = 0; i < 600 && signals == 0; i++)); do sleep 0.1; done
sleep 1
exit 0
PROGRAM
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query" "$program"
fail=0
# Waits up to 30 s for TEXT in the play script's output (or in FILE).
await() {
    local i
    for ((i = 0; i < 300; i++)); do
        grep -qF -- "$1" "${2:-$work/out.txt}" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
# Starts scripts/play in a process group of its own, as a terminal's job.
play() {
    rm -f "$work/repo/build/optimised/program/signals" "$work/repo/build/optimised/program/seen"
    set -m
    PATH="$work/bin:$PATH" TENURA_HEADLESS=1 TENURA_SEED="$1" TENURA_SEATS="${2:-}" TENURA_FLASH="$work/flash" \
        "$work/repo/scripts/play" >"$work/out.txt" 2>&1 &
    job=$!
    set +m
}
finish() {
    local i
    for ((i = 0; i < 300; i++)); do
        kill -0 "$job" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$job" 2>/dev/null; then
        echo "scripts/play did not end" >&2
        kill -KILL -- "-$job" 2>/dev/null
    fi
    wait "$job"
}

# The trace's player 1 is the second taken seat: here the third seat's.
play 1 empty,Human,hard
if ! await "tenura: the game: in play, 4 players"; then
    echo "the game's start was not shown while it plays: $(cat "$work/out.txt")" >&2
    fail=1
fi
touch "$work/repo/build/optimised/program/seen"
finish
status=$?
out=$(cat "$work/out.txt")
if [[ $status -ne 0 || "$out" != *'tenura: the game: over, winner player 1 "Captain Tallow" (computer) with 5 in cash, worth 9 (seat 3: hard)'* ||
    "$out" != *"a whole game on the sample disc: 1 rolls"*"worth 9 (seat 3: hard); back in the front end"* ]]; then
    echo "a whole game did not end as played (status $status): $out" >&2
    fail=1
fi
if [[ "$out" != *"storage: no popup screen asks LC_FILE_CORRUPT: answered LC_DELETE_FILE"* ]]; then
    echo "the damaged save's deletion was not shown: $out" >&2
    fail=1
fi
if [[ $(grep -c "in play" <<<"$out") -ne 1 ]]; then
    echo "the next game's start was shown: $out" >&2
    fail=1
fi

play 2
if ! await 'streams: "chapters/tenurabl.rpk" is damaged'; then
    echo "the damaged file was not named while the game waits: $(cat "$work/out.txt")" >&2
    fail=1
fi
for told in 'which is not loaded; no entity' 'is of an unknown type (0x00000000' '"SampleWhite" is empty'; do
    if ! await "$told"; then
        echo "the line of a missing blueprint, an unknown type or an empty file was not shown: $(cat "$work/out.txt")" >&2
        fail=1
    fi
done
if grep -q 'trace entities' "$work/out.txt"; then
    echo "a trace line was shown: $(cat "$work/out.txt")" >&2
    fail=1
fi
# The script is in its loop, its Ctrl-C handling set, once it tells a wait.
await "tenura: game: state 13 has waited 250 steps for the zone Zone_World1"
# A terminal's Ctrl-C goes to the whole job.
kill -INT -- "-$job"
finish
status=$?
out=$(cat "$work/out.txt")
signals=$(cat "$work/repo/build/optimised/program/signals" 2>/dev/null || echo none)
if [[ "$signals" != 1 ]]; then
    echo "the program got $signals signals from one Ctrl-C (one press of the power button is one)" >&2
    fail=1
fi
if [[ $(grep -c "has waited" <<<"$out") -ne 2 || "$out" != *"has waited 250 steps for the zone Zone_World1"* ||
    "$out" != *"has waited 250 steps for the zone Zone_World2"* ]]; then
    echo "each lasting wait was not told once: $out" >&2
    fail=1
fi
if [[ $status -ne 1 || "$out" != *"the program ended (status 0) before the game was over"* ]]; then
    echo "a stopped program was not reported (status $status): $out" >&2
    fail=1
fi
# Without a flash folder of the caller's, the scripted person's game is saved
# in a fresh one of the run's own, never in a person's profile.
rm -f "$work/repo/build/optimised/program/seen"
set -m
PATH="$work/bin:$PATH" TENURA_HEADLESS=1 TENURA_SEED=1 HOME="$work/home" XDG_DATA_HOME= "$work/repo/scripts/play" \
    >"$work/out.txt" 2>&1 &
job=$!
set +m
await "tenura: the game: in play, 4 players"
touch "$work/repo/build/optimised/program/seen"
finish
flash=$(cat "$work/repo/build/optimised/program/flash" 2>/dev/null)
if [[ "$flash" != "$work/repo/build/optimised/play/flash" ]]; then
    echo "the scripted person's game was given the flash folder '$flash': $(cat "$work/out.txt")" >&2
    fail=1
fi

# Seats of people alone, all on the scripted input, would never end a game:
# refused before anything is built or played. Seats the program refuses for
# another reason are left to the program's own line. Each row: who refuses
# the seats (the script, or the program), then the seats.
for row in "script Human,empty,human" "script human,human,human,human" "program human" "program human,foo" \
    "program human, human" "program empty,human" "program human,human,human,human,human"; do
    by=${row%% *} seats=${row#* }
    said="TENURA_SEATS=$seats: the scripted person buys nothing" unsaid="tenura: disc"
    if [[ $by == program ]]; then
        said="TENURA_SEATS=$seats: the seats are one to four of" unsaid="buys nothing"
    fi
    out=$(PATH="$work/bin:$PATH" TENURA_HEADLESS=1 TENURA_SEED=3 TENURA_SEATS="$seats" TENURA_FLASH="$work/flash" \
        "$work/repo/scripts/play" 2>&1)
    status=$?
    if [[ $status -ne 2 || "$out" != *"$said"* || "$out" == *"$unsaid"* ]]; then
        echo "seats $seats were not refused by the $by (status $status): $out" >&2
        fail=1
    fi
done

# --live with an input script, which would replace the keys, is refused too.
out=$(PATH="$work/bin:$PATH" TENURA_INPUT=person.txt "$work/repo/scripts/play" --live 2>&1)
status=$?
if [[ $status -ne 2 || "$out" != "tenura: --live plays the person's seat from the keys, and TENURA_INPUT="*"person.txt would replace them"* ]]; then
    echo "scripts/play --live with an input script was not refused (status $status): $out" >&2
    fail=1
fi
# A mistyped option, or one out of its place, is refused before anything is built.
for args in "--tabel" "--live --table"; do
    # shellcheck disable=SC2086
    out=$(PATH="$work/bin:$PATH" TENURA_HEADLESS=1 "$work/repo/scripts/play" $args 2>&1)
    status=$?
    if [[ $status -ne 2 || "$out" != "tenura: scripts/play takes no option ${args##* } here"* ]]; then
        echo "scripts/play $args was not refused (status $status): $out" >&2
        fail=1
    fi
done

[[ $fail -eq 0 ]] && rm -rf "$work"
exit $fail
