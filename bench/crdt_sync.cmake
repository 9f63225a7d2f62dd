# The sync protocol's benchmark, side by side with the reference engine.
tavrel_add_benchmark(crdt_sync_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/crdt_sync_bench.cpp
                     LIBS tavrel::crdt)
if(TARGET crdt_sync_bench)
  target_compile_definitions(crdt_sync_bench PRIVATE
    CRDT_SYNC_REFERENCE_BENCH="${PROJECT_SOURCE_DIR}/libs/crdt/tests/oracle/sync_bench.mjs")
endif()
