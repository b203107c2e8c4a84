# Installing tolva as software: `cmake --install build [--prefix P]` (make install PREFIX=P) and
# the Debian package (make deb). The executables go to P/bin and the installation tree to
# P/share/tolva/install-tree, where tolva finds it from its own place (installed_tree), beside
# the host's desktop entry, icons, AppStream metainfo and the manual page.

set(TOLVA_APP_ID org.tolva.Desktop)
set(TOLVA_RELEASE_DATE 2027-01-03)  # of PROJECT_VERSION
set(TOLVA_SHARE ${CMAKE_BINARY_DIR}/share)

# The icon, drawn from the installation's own monitor icon.
if(NOT TARGET PNG::PNG)
  message(FATAL_ERROR "the application icon needs libpng: apt-get install libpng-dev")
endif()
add_executable(tolva_appicon ${PROJECT_SOURCE_DIR}/tools/appicon.cc)
target_link_libraries(tolva_appicon PRIVATE PNG::PNG)
set(icon_drawing ${PROJECT_SOURCE_DIR}/tools/icons/MONITOR.txt)
set(icon_svg ${TOLVA_SHARE}/${TOLVA_APP_ID}.svg)
set(icon_png ${TOLVA_SHARE}/${TOLVA_APP_ID}.png)
add_custom_command(
  OUTPUT ${icon_svg} ${icon_png}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVA_SHARE}
  COMMAND tolva_appicon ${icon_drawing} ${icon_svg} ${icon_png} 48
  DEPENDS tolva_appicon ${icon_drawing}
  VERBATIM)

configure_file(${CMAKE_CURRENT_LIST_DIR}/data/${TOLVA_APP_ID}.metainfo.xml.in
               ${TOLVA_SHARE}/${TOLVA_APP_ID}.metainfo.xml @ONLY)

# The manual page is tolva's own --help and --version, through help2man.
find_program(TOLVA_HELP2MAN help2man)
if(NOT TOLVA_HELP2MAN)
  message(FATAL_ERROR "the manual page needs help2man: apt-get install help2man")
endif()
set(man_page ${TOLVA_SHARE}/tolva.1)
add_custom_command(
  OUTPUT ${man_page}
  COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${TOLVA_HELP2MAN} -DTOLVA=$<TARGET_FILE:tolva>
          -DINCLUDE=${CMAKE_CURRENT_LIST_DIR}/data/tolva.h2m -DEXAMPLE=${CMAKE_CURRENT_LIST_DIR}/tolva.example.toml
          -DOUT=${man_page} -P ${CMAKE_CURRENT_LIST_DIR}/data/man_page.cmake
  DEPENDS tolva ${CMAKE_CURRENT_LIST_DIR}/data/tolva.h2m ${CMAKE_CURRENT_LIST_DIR}/tolva.example.toml
          ${CMAKE_CURRENT_LIST_DIR}/data/man_page.cmake
  VERBATIM)
add_custom_target(tolva_host_files ALL DEPENDS ${icon_svg} ${icon_png} ${man_page})

# What `make run` needs (the executables and drive C:), and what an installation needs besides.
add_custom_target(tolva_runnable)
add_dependencies(tolva_runnable tolva tolva_install_tree)
foreach(t tolva-window tolva-import tolva_menu_screens tolva_icon_catalogue)
  if(TARGET ${t})
    add_dependencies(tolva_runnable ${t})
  endif()
endforeach()
add_custom_target(tolva_installable)
add_dependencies(tolva_installable tolva_runnable tolva_host_files)

# The lookup in installed_tree expects bin/ and share/ side by side, whatever GNUInstallDirs says.
install(TARGETS tolva RUNTIME DESTINATION bin)
foreach(t tolva-window tolva-import)
  if(TARGET ${t})
    install(TARGETS ${t} RUNTIME DESTINATION bin)
  endif()
endforeach()
install(DIRECTORY ${CMAKE_BINARY_DIR}/install-tree/ DESTINATION share/tolva/install-tree)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/data/${TOLVA_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${icon_png} DESTINATION share/icons/hicolor/48x48/apps)
install(FILES ${icon_svg} DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${TOLVA_SHARE}/${TOLVA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${man_page} DESTINATION share/man/man1)

# make deb: build/tolva_VERSION_ARCH.deb, its library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tolva Desktop")
set(CPACK_PACKAGE_CONTACT "Tolva Desktop maintainers <maintainers@tolva.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "graphical launcher for DOS PCs with a CGA display, on a virtual PC")
set(CPACK_PACKAGE_DESCRIPTION
    "The Tolva Desktop is a graphical application launcher for DOS PCs with a
CGA display, with its companion programs (a record editor, an icon catalogue
builder, a menu-screen assembler, a frame painter and a CGA emulator for
Hercules cards), on a virtual PC and a virtual DOS whose drive C: is a folder
of the user's own. Host programs and, through DOSBox, DOS programs start from
its menus.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# DOSBox runs the DOS programs; librsvg's loader lets the import read SVG icons.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dosbox, librsvg2-common")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
