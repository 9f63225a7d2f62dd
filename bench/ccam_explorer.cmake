# The CCAM explorer's page over the shipped nomenclature: a key typed into
# its search to the frame showing the answer, beside the bare core search.
# Beside the core library (bin/), which it loads.
if(TARGET client_procedure_log_screens AND TARGET orvane_core)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick Test)
  tavrel_add_benchmark(ccam_explorer_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ccam_explorer_bench.cpp
    LIBS client_procedure_log_screens client_procedure_log_screensplugin design_systemplugin
      Qt6::Test)
  target_compile_definitions(ccam_explorer_bench PRIVATE
    TAVREL_FONTS_DIR="${TAVREL_FONTS_DIR}")
  add_dependencies(ccam_explorer_bench orvane_core)
  set_target_properties(ccam_explorer_bench PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
endif()
