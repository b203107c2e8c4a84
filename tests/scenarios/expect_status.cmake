# Runs tolva with ARGS (a ;-list) in a scratch folder; it must end with STATUS and its standard
# error must match MATCH.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TOLVA} ${ARGS} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 60)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "tolva ${ARGS}: status ${status}, expected ${STATUS}\n${err}")
endif()
if(NOT err MATCHES "${MATCH}")
  message(FATAL_ERROR "tolva ${ARGS}: standard error does not match \"${MATCH}\":\n${err}")
endif()
