# The peer link between two processes beside a plain loopback TCP copy.
if(TARGET tavrel::core)
  tavrel_add_benchmark(core_peer_link_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_peer_link_bench.cpp
                       LIBS tavrel::core Threads::Threads)
endif()
