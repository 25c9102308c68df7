# Runs the writer tools on what they cannot use: a folder where a text
# belongs, an output path that cannot be written, an unknown demo name. Each
# prints one line naming it on standard error and ends with a non-zero status
# (2 for a bad argument, 1 for a file).
# Arguments: BIN (the writers' build folder), OUT (a folder for the files).
set(work ${OUT}/writer-arguments)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/folder)
file(WRITE ${work}/empty.txt "")
file(WRITE ${work}/bank.txt "bank Bank\n")
set(gone ${work}/none/out)
include(${CMAKE_CURRENT_LIST_DIR}/../BadArguments.cmake)
tenura_bad_arguments(
  STATUS 1
  COMMAND ${CMAKE_COMMAND} -E chdir ${BIN}
  CASES "script-asm folder|./script-asm|${work}/folder|${work}/o|cannot read .*folder"
        "entity-asset folder|./entity-asset|${work}/folder|${work}/o|cannot read .*folder"
        "sound-bank folder|./sound-bank|${work}/folder|${work}/o|cannot read .*folder"
        "script-asm output|./script-asm|${work}/empty.txt|${gone}|cannot write .*none/out"
        "sound-bank output|./sound-bank|${work}/bank.txt|${gone}|cannot write .*none/out"
        "kyv-filters-movie output|./kyv-filters-movie|${gone}|cannot write .*none/out"
        "rpm-demo output|./rpm-demo|cube|${gone}|cannot write .*none/out"
        "zdfr-demo output|./zdfr-demo|rooms|${gone}|cannot write .*none/out")
tenura_bad_arguments(
  STATUS 2
  COMMAND ${CMAKE_COMMAND} -E chdir ${BIN}
  CASES "rpm-demo name|./rpm-demo|nothing|${work}/o|no demo model \"nothing\".*cube"
        "zdfr-demo name|./zdfr-demo|nothing|${work}/o|no demo level \"nothing\".*rooms")
file(REMOVE_RECURSE ${work})
