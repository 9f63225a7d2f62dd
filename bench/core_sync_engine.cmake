# The sync engine between devices over loopback: one edit on each of three
# to equal heads, and an empty device's first sync of the 100,000-operation
# document beside the reference engine's in-memory pull.
if(TARGET tavrel::core)
  tavrel_add_benchmark(core_sync_engine_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_sync_engine_bench.cpp
                       LIBS tavrel::core Threads::Threads)
  if(TARGET core_sync_engine_bench)
    target_compile_definitions(core_sync_engine_bench PRIVATE
      CORE_SYNC_REFERENCE_BENCH="${PROJECT_SOURCE_DIR}/libs/crdt/tests/oracle/sync_bench.mjs")
  endif()
endif()
