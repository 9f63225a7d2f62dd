# The CRDT engine's benchmark, side by side with the reference engine.
tavrel_add_benchmark(crdt_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/crdt_bench.cpp LIBS tavrel::crdt)
if(TARGET crdt_bench)
  target_compile_definitions(crdt_bench PRIVATE
    CRDT_REFERENCE_BENCH="${PROJECT_SOURCE_DIR}/libs/crdt/tests/oracle/bench.mjs")
endif()
