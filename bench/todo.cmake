# The to-do page's reload over 2,000 procedures, against the same core call
# alone. Beside the core library (bin/), which it loads.
if(TARGET client_procedure_log_screens)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick Test)
  tavrel_add_benchmark(todo_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/todo_bench.cpp
    LIBS client_procedure_log_screens client_procedure_log_screensplugin design_systemplugin
      Qt6::Test)
  add_dependencies(todo_bench orvane_core)
  set_target_properties(todo_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
endif()
