# The journal, its facets and the to-do counters over 20,000 procedures,
# beside the same query from a fresh decode.
if(TARGET tavrel::core AND TARGET tavrel::ccam)
  tavrel_add_benchmark(core_journal_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_journal_bench.cpp
                       LIBS tavrel::core tavrel::ccam)
  if(TARGET core_journal_bench)
    target_include_directories(core_journal_bench PRIVATE "${PROJECT_SOURCE_DIR}/apps/core/tests"
                                                          "${PROJECT_SOURCE_DIR}/tests/fixtures")
  endif()
endif()
