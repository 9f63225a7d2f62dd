# The inactivity lock's event filter under a stream of hovers.
if(TARGET client_shell)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui)
  tavrel_add_benchmark(client_session_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/client_session_bench.cpp
    LIBS client_shell)
endif()
