# One field edit in a document of 5,000 records (sealed chunk included)
# beside a bare SQLite commit of the same chunk bytes, and the reopening of
# that document with 63 chunks.
find_package(SQLite3 REQUIRED)
if(TARGET tavrel::core AND TARGET tavrel::crdt)
  tavrel_add_benchmark(core_documents_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_documents_bench.cpp
                       LIBS tavrel::core SQLite::SQLite3)
endif()
