# Gives the benchmark's --instruction-table a folder of callgrind dumps as a run under
# callgrind leaves them, and checks the table it prints: rows in the order the batches ran
# (dump 10 comes after dump 9), instructions per frame, medians, spreads, ratios and targets.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(number 0)
function(dump name totals)
  math(EXPR next "${number} + 1")
  set(number ${next} PARENT_SCOPE)
  file(WRITE "${WORK}/batch.4242.${next}"
    "version: 1\ncreator: callgrind-3.19.0\npid: 4242\ncmd: funkenreigen_bench --instructions\n"
    "part: ${next}\n\ndesc: I1 cache: \ndesc: Trigger: Client Request: ${name}\n\n"
    "positions: line\nevents: Ir\nsummary: ${totals}\n\nfn=(1) main\n0 ${totals}\n\ntotals: ${totals}\n")
endfunction()

set(title "no example (title only) vs empty")
set(fountain "fountain, 2000 points")
set(fire "fire, 500 discs")
set(empty "empty frame (clear + swap)")
dump("untimed batch" 999999999)
dump("program | ${title} | 10 | no target" 53000000)
dump("bare | ${title} | 10 | no target" 50000000)
dump("bare | ${title} | 10 | no target" 50000000)
dump("program | ${title} | 10 | no target" 53000000)
dump("untimed batch" 999999999)
dump("program | ${fountain} | 5 | target" 51000000)
dump("bare | ${fountain} | 5 | target" 40000000)
dump("bare | ${fountain} | 5 | target" 40000000)
dump("program | ${fountain} | 5 | target" 49500000)
dump("program | ${fountain} | 5 | target" 50000000)
dump("bare | ${fountain} | 5 | target" 40000000)
dump("program | ${fire} | 5 | target" 36000000)
dump("bare | ${fire} | 5 | target" 35000000)
dump("bare | ${empty} | 5 | no target" 25000000)
# The dump callgrind writes at exit has no number.
file(WRITE "${WORK}/batch.4242" "desc: Trigger: Program termination\ntotals: 123\n")

execute_process(
  COMMAND ${BENCH} --instruction-table "${WORK}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "funkenreigen_bench --instruction-table ended with ${result}: ${errors}")
endif()
string(CONCAT expected
  "instructions per frame (millions), median of 3 batches per side under callgrind; target: ratio <= 1.10\n"
  "frame                               program      bare  ratio target  spread program / bare\n"
  "no example (title only) vs empty      5.300     5.000  1.060      -    0.0% /   0.0%\n"
  "fountain, 2000 points                10.000     8.000  1.250  ABOVE    3.0% /   0.0%\n"
  "fire, 500 discs                       7.200     7.000  1.029     ok    0.0% /   0.0%\n"
  "empty frame (clear + swap)                -     5.000      -      -           /   0.0%\n")
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the instruction table is\n${output}\nnot\n${expected}")
endif()

# A folder without timed batches is an error, not an empty table.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${BENCH} --instruction-table "${WORK}" RESULT_VARIABLE result
                OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
  message(FATAL_ERROR "an empty folder of dumps gave a table")
endif()
