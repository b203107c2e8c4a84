# Runs `tolva --headless --root COPY --run LINE` (no script) on a fresh copy of ROOT in WORK: it
# must end with status 0 and leave FILE in the copy, its content matching MATCH.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${ROOT}/ DESTINATION ${WORK}/c FOLLOW_SYMLINK_CHAIN)
execute_process(COMMAND ${TOLVA} --headless --root ${WORK}/c --run ${LINE} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tolva --run ${LINE}: status ${status}\n${err}")
endif()
if(NOT EXISTS ${WORK}/c/${FILE})
  message(FATAL_ERROR "tolva --run ${LINE} ended before it wrote ${FILE}")
endif()
file(READ ${WORK}/c/${FILE} content)
if(NOT content MATCHES "${MATCH}")
  message(FATAL_ERROR "${FILE} holds \"${content}\", expected to match \"${MATCH}\"")
endif()
