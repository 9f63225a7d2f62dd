# The search boxes' matching: a two-word query over 10,000 lines.
if(TARGET tavrel::client_formatting)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
  tavrel_add_benchmark(client_formatting_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/client_formatting_bench.cpp
    LIBS tavrel::client_formatting)
endif()
