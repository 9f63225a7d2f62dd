# The bridge's call costs through the C entry points of liborvane_core: a
# synchronous call, and an asynchronous round trip against a bare
# condition-variable ping-pong.
if(TARGET orvane_core)
  tavrel_add_benchmark(core_bridge_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_bridge_bench.cpp
                       LIBS orvane_core Threads::Threads)
  target_include_directories(core_bridge_bench PRIVATE "${PROJECT_SOURCE_DIR}/apps/core/include")
endif()
