# The screen updater assembling a full level of 41 items, as whole tolva runs
# (screenbuild_assembly.cc); included by CMakeLists.txt once Google Benchmark is found.
add_executable(bench_screenbuild ${CMAKE_CURRENT_LIST_DIR}/screenbuild_assembly.cc)
target_link_libraries(bench_screenbuild PRIVATE benchmark::benchmark)
target_compile_definitions(bench_screenbuild PRIVATE TOLVA_BENCH_TOLVA="$<TARGET_FILE:tolva>"
                                                     TOLVA_BENCH_TREE="${CMAKE_BINARY_DIR}/install-tree")
add_dependencies(bench_screenbuild tolva tolva_install_tree)
