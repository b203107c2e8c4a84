# The headless tolva must load none of SDL and what it brings: its libraries, all the way down,
# name no SDL, X or sound library.
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${TOLVA} RESOLVED_DEPENDENCIES_VAR found
     UNRESOLVED_DEPENDENCIES_VAR missing)
foreach(library ${found} ${missing})
  if(library MATCHES "SDL|libX|libxcb|libwayland|libpulse|libasound")
    message(FATAL_ERROR "${TOLVA} loads ${library}")
  endif()
endforeach()
