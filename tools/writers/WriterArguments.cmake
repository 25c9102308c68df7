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
# --help and -h print the usage on standard output; an argument that reads as
# an option is refused where a file's name belongs: nothing is written.
file(MAKE_DIRECTORY ${work}/help)
foreach(tool script-asm sound-bank entity-asset kyv-filters-movie rpm-demo zdfr-demo)
  tenura_help_arguments(USAGE "usage: ${tool} " COMMAND ${CMAKE_COMMAND} -E chdir ${work}/help ${BIN}/${tool})
endforeach()
tenura_bad_arguments(
  STATUS 2
  COMMAND ${CMAKE_COMMAND} -E chdir ${work}/help
  CASES "kyv-filters-movie option|${BIN}/kyv-filters-movie|--out|kyv-filters-movie: unknown option --out; usage: "
        "script-asm option|${BIN}/script-asm|${work}/empty.txt|-o|script-asm: unknown option -o; usage: "
        "rpm-demo option|${BIN}/rpm-demo|cube|--force|rpm-demo: unknown option --force; usage: rpm-demo NAME")
file(GLOB written ${work}/help/*)
if(written)
  message(FATAL_ERROR "an option was taken for a file: ${written}")
endif()
file(REMOVE_RECURSE ${work})
