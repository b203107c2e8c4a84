# Runs `tolva --headless --root COPY --run LINE` (no script) on a fresh copy of ROOT in WORK: it
# must end with STATUS (the command's exit code), its standard output must match MATCH, and no
# line of it may be wider than the screen's 80 columns.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${ROOT}/ DESTINATION ${WORK}/c FOLLOW_SYMLINK_CHAIN)
execute_process(COMMAND ${TOLVA} --headless --no-config --root ${WORK}/c --run ${LINE} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "tolva --run ${LINE}: status ${status}, expected ${STATUS}\n${out}${err}")
endif()
if(NOT out MATCHES "${MATCH}")
  message(FATAL_ERROR "tolva --run ${LINE} wrote\n${out}\nwhich does not match \"${MATCH}\"")
endif()
string(REPLACE "\n" ";" lines "${out}")
foreach(line IN LISTS lines)
  string(LENGTH "${line}" width)
  if(width GREATER 80)
    message(FATAL_ERROR "tolva --run ${LINE} wrote a line of ${width} columns: ${line}")
  endif()
endforeach()
