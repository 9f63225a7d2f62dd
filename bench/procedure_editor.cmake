# The procedure editor's panel on the real core: a keystroke in "Nom" to the
# next frame, with eight priced acts and fifty payments. Beside the core
# library (bin/), which it loads; the seeder fills its data folder.
if(TARGET client_procedure_log_screens AND TARGET seed_reference)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick Test)
  set(editor_host_dir
    "${PROJECT_SOURCE_DIR}/apps/client/modules/procedure_log/presentation/editor/tests/host")
  tavrel_add_benchmark(procedure_editor_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/procedure_editor_bench.cpp
      ${editor_host_dir}/editor_fixture.h ${editor_host_dir}/editor_fixture.cpp
    LIBS client_procedure_log_screens client_procedure_log_screensplugin tavrel::design_system
      design_systemplugin Qt6::Test)
  set_target_properties(procedure_editor_bench PROPERTIES
    AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
  target_include_directories(procedure_editor_bench PRIVATE
    "${PROJECT_SOURCE_DIR}/tests/fixtures/seed_reference")
  target_compile_definitions(procedure_editor_bench PRIVATE
    TAVREL_FONTS_DIR="${TAVREL_FONTS_DIR}"
    TAVREL_SEED_REFERENCE="$<TARGET_FILE:seed_reference>")
  add_dependencies(procedure_editor_bench orvane_core seed_reference)
endif()
