# The search select's matching: one keystroke over 5,000 options.
if(TARGET tavrel::design_system)
  # Qt's imported targets are scoped to the folder that found them.
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick QuickTemplates2)
  tavrel_add_benchmark(design_system_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/design_system_bench.cpp
    LIBS tavrel::design_system tavrel::client_formatting)
endif()
