# Installs the build into a fresh prefix and checks it as the host sees it: the files in their
# places, the desktop entry and the metainfo valid (where the validators are installed), no
# build or source path in any installed file, and the installed tolva starting on a first-run
# copy of its own installation tree while the build and source folders are out of its reach.
#   cmake -DBUILD=... -DSOURCE=... -DAPP_ID=... -P installed_prefix.cmake

string(RANDOM LENGTH 8 suffix)
set(work /tmp/tolva-installed-${suffix})
set(prefix ${work}/prefix)
file(MAKE_DIRECTORY ${work})

function(fail message)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "${message}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} RESULT_VARIABLE status OUTPUT_QUIET
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  fail("cmake --install failed: ${err}")
endif()

foreach(f bin/tolva share/tolva/install-tree/COMMAND.COM share/tolva/install-tree/TOLVACGA/TOLVA.BAT
          share/tolva/install-tree/TOLVACGA/TLVSCR.TLV share/applications/${APP_ID}.desktop
          share/icons/hicolor/48x48/apps/${APP_ID}.png share/icons/hicolor/scalable/apps/${APP_ID}.svg
          share/metainfo/${APP_ID}.metainfo.xml share/man/man1/tolva.1)
  if(NOT EXISTS ${prefix}/${f})
    fail("the installation has no ${f}")
  endif()
endforeach()
if(EXISTS ${BUILD}/tolva-window AND NOT EXISTS ${prefix}/bin/tolva-window)
  fail("the installation has no bin/tolva-window")
endif()

# The PNG is 48 by 48: its header's width and height.
file(READ ${prefix}/share/icons/hicolor/48x48/apps/${APP_ID}.png header LIMIT 24 HEX)
if(NOT header MATCHES "^89504e470d0a1a0a0000000d4948445200000030" OR NOT header MATCHES "00000030$")
  fail("the icon is not a 48x48 PNG: ${header}")
endif()

# The manual page is made from --help: every option is in it.
file(READ ${prefix}/share/man/man1/tolva.1 man)
execute_process(COMMAND ${prefix}/bin/tolva --help OUTPUT_VARIABLE help)
string(REGEX MATCHALL "--[a-z][a-z-]+" options "${help}")
list(REMOVE_DUPLICATES options)
foreach(o ${options})
  string(REPLACE "-" "\\-" escaped "${o}")
  string(FIND "${man}" "${escaped}" at)
  if(at EQUAL -1)
    fail("the manual page does not name ${o}")
  endif()
endforeach()

foreach(check "desktop-file-validate|share/applications/${APP_ID}.desktop"
              "appstreamcli|share/metainfo/${APP_ID}.metainfo.xml")
  string(REPLACE "|" ";" check "${check}")
  list(GET check 0 tool)
  list(GET check 1 file)
  find_program(validator ${tool})
  if(NOT validator)
    message(STATUS "skipped: ${tool} is not installed, so ${file} is not validated")
  else()
    if(tool STREQUAL "appstreamcli")
      set(args validate --no-net)
    else()
      set(args)
    endif()
    execute_process(COMMAND ${validator} ${args} ${prefix}/${file} RESULT_VARIABLE status OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
      fail("${tool} refuses ${file}:\n${out}")
    endif()
  endif()
  unset(validator CACHE)
endforeach()

# No installed file names the build or the source folder (but the sanitizers' own tables keep
# the source names they were compiled from, and such a build is nobody's installation).
if(SANITIZED)
  message(STATUS "skipped under the sanitizers: the check for build paths in installed files")
else()
  execute_process(COMMAND grep -rlF -e ${BUILD} -e ${SOURCE} ${prefix} OUTPUT_VARIABLE baked)
  if(baked)
    fail("installed files name the build or source folder:\n${baked}")
  endif()
endif()

# The installed tolva runs a script with the build and source folders hidden under empty ones
# (a mount namespace of its own); where that cannot be had, it runs beside them.
file(MAKE_DIRECTORY ${work}/home)
file(WRITE ${work}/first_start.txt "expect-text 23 68 Version 2.10\nidle\nexpect-text 23 20 DOS prompt (type EXIT to return)\nquit\n")
set(run env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=${work}/home ${prefix}/bin/tolva --headless --script
        ${work}/first_start.txt --printer-file /dev/null)
file(MAKE_DIRECTORY ${work}/probe)
execute_process(COMMAND unshare -rm mount -t tmpfs none ${work}/probe RESULT_VARIABLE can_hide OUTPUT_QUIET
                ERROR_QUIET)
if(can_hide EQUAL 0)
  string(JOIN " " command ${run})
  execute_process(COMMAND unshare -rm sh -c "mount -t tmpfs none '${BUILD}' && mount -t tmpfs none '${SOURCE}' && ${command}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
else()
  message(STATUS "no mount namespace of its own (unshare -rm): the installed tolva runs with the build folder in reach")
  execute_process(COMMAND ${run} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
endif()
if(NOT status EQUAL 0)
  fail("the installed tolva failed (${status}):\n${out}")
endif()
if(NOT EXISTS ${work}/home/.local/share/tolva/c/TOLVACGA/TOLVA.BAT)
  fail("the installed tolva made no drive C: in the user's data folder")
endif()
file(REMOVE_RECURSE ${work})
