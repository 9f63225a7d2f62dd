# The peer link between two processes beside a plain loopback TCP copy.
if(TARGET tavrel::core)
  tavrel_add_benchmark(core_peer_link_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_peer_link_bench.cpp
                       LIBS tavrel::core Threads::Threads)
  if(TARGET core_peer_link_bench)
    # The test devices' link keys.
    target_include_directories(core_peer_link_bench PRIVATE "${PROJECT_SOURCE_DIR}/apps/core/tests")
  endif()
endif()
