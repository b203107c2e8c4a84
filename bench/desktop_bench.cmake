# The desktop in process over the built installation tree (desktop_bench.cc); included by
# CMakeLists.txt once Google Benchmark is found.
add_executable(bench_desktop ${CMAKE_CURRENT_LIST_DIR}/desktop_bench.cc)
target_link_libraries(bench_desktop PRIVATE tolva_programs benchmark::benchmark)
target_compile_definitions(bench_desktop PRIVATE TOLVA_BENCH_TREE="${CMAKE_BINARY_DIR}/install-tree")
add_dependencies(bench_desktop tolva_install_tree)
if(TARGET tolva_menu_screens)
  add_dependencies(bench_desktop tolva_menu_screens)
endif()

# The window's CPU while the desktop waits at its menu, in the Setup dialog, in the saver and on
# a help page (window_desktop_bench.cc); only with the window frontend.
if(TARGET tolva_sdl)
  add_executable(bench_window_desktop ${CMAKE_CURRENT_LIST_DIR}/window_desktop_bench.cc)
  target_link_libraries(bench_window_desktop PRIVATE tolva_programs tolva_sdl tolva_headless benchmark::benchmark)
  target_compile_definitions(bench_window_desktop PRIVATE TOLVA_BENCH_TREE="${CMAKE_BINARY_DIR}/install-tree")
  add_dependencies(bench_window_desktop tolva_install_tree)
  if(TARGET tolva_menu_screens)
    add_dependencies(bench_window_desktop tolva_menu_screens)
  endif()
endif()

# A host program launched from the desktop (host_bench.cc).
add_executable(bench_host ${CMAKE_CURRENT_LIST_DIR}/host_bench.cc)
target_link_libraries(bench_host PRIVATE tolva_programs benchmark::benchmark)
target_compile_definitions(bench_host PRIVATE TOLVA_BENCH_TREE="${CMAKE_BINARY_DIR}/install-tree")
add_dependencies(bench_host tolva_install_tree)
if(TARGET tolva_menu_screens)
  add_dependencies(bench_host tolva_menu_screens)
endif()
