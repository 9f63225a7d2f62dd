# The CRDT engine's benchmark, side by side with the reference engine.
# Its deflate comparison calls zlib beside the engine's libdeflate.
find_package(ZLIB REQUIRED)
tavrel_add_benchmark(crdt_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/crdt_bench.cpp
                     LIBS tavrel::crdt crdt_internal ZLIB::ZLIB)
if(TARGET crdt_bench)
  target_compile_definitions(crdt_bench PRIVATE
    CRDT_REFERENCE_BENCH="${PROJECT_SOURCE_DIR}/libs/crdt/tests/oracle/bench.mjs"
    CRDT_REFERENCE_RSS="${PROJECT_SOURCE_DIR}/libs/crdt/tests/oracle/peak_rss.mjs")
endif()
