# Runs tenura-sim with bad and edge arguments and checks the exit status and
# what it prints: each refused argument is named on standard error with exit
# status 2; --help goes to standard output with status 0; a seed at the top of
# its range, a turn cap and a told game work as they say.
# Arguments: SIM, OUT.

# Each case: a name, the arguments (separated by |), the exit status, the text
# expected on standard error (bad arguments) or standard output (the rest).
set(cases
    "no-games|--games|0|2|--games 0: the number of games"
    "games-missing|--games|2|--games needs a value"
    "unknown|--bogus|2|unknown argument --bogus"
    "table-path|--table-path|2|unknown argument --table-path \\(tenura-sim --help lists them\\)"
    "table-order|--table-order|2|unknown argument --table-order"
    "seed-text|--seed|abc|2|--seed abc: a seed is"
    "seed-range|--seed|4294967296|2|--seed 4294967296: a seed is"
    "seed-last|--seed|2147483647|--games|2|2|the last game's seed would pass 2147483647"
    "rules|--rules|6|2|--rules 6: the rule template is 0 to 5"
    "start-cash|--start-cash|2147483000|2|--start-cash 2147483000: the start cash is a whole number from 0 to"
    "start-cash-negative|--start-cash|-5|2|--start-cash -5"
    "max-turns|--max-turns|0|2|--max-turns 0: the turn cap"
    "no-person|--seats|easy,medium,hard,hard|2|at least one seat must be human"
    "one-seat|--seats|human|2|--seats human: a game has 2 to 4 seats"
    "bad-seat|--seats|human,robot|2|robot is not a seat"
    "seat-case|--seats|Human,EASY|--max-turns|1|--json|0|\"turns\":1,"
    "personality|--personalities|nobody|2|no personality is named nobody"
    "personalities-seats|--seats|human,easy|--personalities|random,random,random|2|more personalities than seats"
    "tokens-range|--tokens|0,64|2|--tokens 0,64: at most 4 tokens, one per seat, each a whole number from 0 to 63"
    "tokens-same|--tokens|1,1|2|--tokens 1,1: [^\n]*no two the same"
    "tokens-text|--tokens|one|2|--tokens one: "
    "tokens-seats|--seats|human,easy|--tokens|0,1,2|2|more tokens than seats \\(2\\)"
    "no-screens|--seats|human,easy|--no-screens|--max-turns|2|0|Seat 1, person: no screens \\(every choice"
    "trace|--trace|${OUT}/no-such-folder/game.trace|2|--trace ${OUT}/no-such-folder/game.trace: the file cannot be written"
    "both-paces|--every-frame|--max-turns|1|--skip-idle|2|--skip-idle and --every-frame cannot both be given"
    "help|--help|0|usage: tenura-sim"
    "help-names|--help|0|T_AIPER_STANDARD1"
    "seed-top|--seed|2147483647|--max-turns|2|--json|0|\"seed\":2147483647"
    "capped|--seats|human,hard|--max-turns|3|--json|0|\"turns\":3,\"rounds\":[0-9]+,\"ending\":\"turn-cap\",\"ranking\":\\[[0-9],[0-9]\\]"
    "capped-story|--seats|human,hard|--max-turns|3|0|Place +Seat +Cash +Worth"
    "person-personality|--seats|human,easy|--personalities|T_AIPER_STANDARD1|2|seat 1 is a person"
    "personality-label|--seats|human,easy|--personalities|,standard 3|--max-turns|1|0|personality Standard 3"
    "dealt-after-seats|--rules|2|--seats|human,easy|--max-turns|1|0|personality [^\n]*\n  Seat [12], [a-z ]+ is dealt"
    "counts|--seats|human,easy|--max-turns|1|0|ended: turn-cap after 1 turn in 1 round\n"
    "help-default-seats|--help|0|Without it four scripted people play")
set(failed "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name)
  list(POP_BACK fields expected)
  list(POP_BACK fields status)
  execute_process(COMMAND ${SIM} ${fields} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 2)
    set(text "${err}")
  else()
    set(text "${out}")
  endif()
  if(NOT result EQUAL status)
    string(APPEND failed "\n  ${name}: exit ${result}, expected ${status}\n${err}")
  elseif(NOT text MATCHES "${expected}")
    string(APPEND failed "\n  ${name}: expected '${expected}', got:\n${text}")
  endif()
  if(status EQUAL 2 AND NOT out STREQUAL "")
    string(APPEND failed "\n  ${name}: a refused argument printed on standard output")
  endif()
endforeach()

# A told game: the engine's debug lines go to the trace, not to the screen;
# the trace holds the packets a simulator sends to every simulator (13) and
# reads back in the same update (here SETTLE_DEBT, 53).
execute_process(COMMAND ${SIM} --seed 1 --seats easy,medium,hard,human --trace ${OUT}/told-game.trace
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${OUT}/told-game.trace trace)
if(NOT result EQUAL 0)
  string(APPEND failed "\n  told game: exit ${result}\n${err}")
endif()
if("${out}${err}" MATCHES "is Bankrupt!")
  string(APPEND failed "\n  told game: an engine debug line reached the screen")
endif()
if(NOT trace MATCHES "\n[0-9]+ debug [^\n]* is Bankrupt!\n")
  string(APPEND failed "\n  told game: the trace lacks the engine's debug lines")
endif()
if(NOT trace MATCHES "\n[0-9]+ packet simulator q1 9->13 type 53 ")
  string(APPEND failed "\n  told game: the trace lacks the simulators' own SETTLE_DEBT packets")
endif()
foreach(told "Seat 4, person: scripted" "Seat 3, hard computer: personality " "is bankrupt: " "wins the auction of "
              " trade: " "builds on " " draws Skellan: " "Place +Seat +Cash +Worth")
  if(NOT out MATCHES "${told}")
    string(APPEND failed "\n  told game: no line tells '${told}'")
  endif()
endforeach()

if(NOT failed STREQUAL "")
  message(FATAL_ERROR "tenura-sim arguments:${failed}")
endif()
