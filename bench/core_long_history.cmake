# Years of use: a five-year logbook typed through autosave, beside the same
# content saved once and a bare SQLite table, through the core's operations
# and the C entry points.
find_package(SQLite3 REQUIRED)
if(TARGET tavrel::core)
  tavrel_add_benchmark(core_long_history_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_long_history_bench.cpp
                               ${PROJECT_SOURCE_DIR}/apps/core/abi/entry_points.cpp
                       LIBS tavrel::core Threads::Threads SQLite::SQLite3)
  target_include_directories(core_long_history_bench PRIVATE "${PROJECT_SOURCE_DIR}/apps/core/include")
endif()
