# Years of use: a five-year logbook typed through autosave, beside the same
# content saved once and a bare SQLite table, through the core's operations
# and the C entry points; and its entries document loaded by our engine, the
# reference engine and Yjs (node scripts in long_history/).
find_package(SQLite3 REQUIRED)
if(TARGET tavrel::core)
  set(long_history "${CMAKE_CURRENT_SOURCE_DIR}/long_history")
  tavrel_add_benchmark(core_long_history_bench
                       SOURCES ${long_history}/main.cpp
                               ${long_history}/child_process.cpp
                               ${long_history}/content.cpp
                               ${long_history}/floor.cpp
                               ${long_history}/generator.cpp
                               ${long_history}/measures.cpp
                               ${long_history}/memory_probe.cpp
                               ${long_history}/peer_loads.cpp
                               ${long_history}/plan.cpp
                               ${long_history}/second_device.cpp
                               ${long_history}/storage_sizes.cpp
                               ${long_history}/support.cpp
                               ${PROJECT_SOURCE_DIR}/apps/core/abi/entry_points.cpp
                       LIBS tavrel::core Threads::Threads SQLite::SQLite3)
  target_include_directories(core_long_history_bench PRIVATE "${PROJECT_SOURCE_DIR}/apps/core/include"
                             "${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_definitions(core_long_history_bench PRIVATE
                             TAVREL_LONG_HISTORY_SCRIPTS="${long_history}")
endif()
