# Runs the benchmark with the least work that still goes through every case, and checks that it
# ends normally with both of its tables. Its tick periods are short: they are there to be gone
# through, not measured (at the benchmark's own length they kept the test waiting 24 s).
execute_process(
  COMMAND ${BENCH} --runs 1 --frames 2 --sim-runs 1 --tick-runs 1 --tick-period 200
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "funkenreigen_bench ended with ${result}: ${errors}")
endif()
foreach(expected "program ms" "fountain, 2000 points" "fire, 500 discs" "fireworks, 9999 sparks"
                 "empty frame" "ns per particle" "fireworks launch \\+ advance"
                 "processor time per second")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "the benchmark's output lacks \"${expected}\"")
  endif()
endforeach()
