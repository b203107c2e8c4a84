# Runs tolva with one bad argument; it must stop with status 2 and say what is wrong.
execute_process(COMMAND ${TOLVA} ${ARG} --headless RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 30)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "tolva ${ARG}: status ${status}, expected 2\n${err}")
endif()
if(NOT err MATCHES "^tolva: ")
  message(FATAL_ERROR "tolva ${ARG}: no message on standard error:\n${err}")
endif()
