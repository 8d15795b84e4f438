# Runs TOOL with SCRIPT on standard input and compares its output with EXPECTED.
execute_process(COMMAND ${TOOL} INPUT_FILE ${SCRIPT} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tallyfold-replay failed (${rc}): ${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "Output differs from ${EXPECTED}\n--- got\n${out}--- expected\n${expected}")
endif()
