# The CRDT engine's memory probe: bytes of heap per character of text of a
# loaded logbook-like document, and its load time.
tavrel_add_benchmark(crdt_memory_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/crdt_memory_bench.cpp
                     LIBS tavrel::crdt)
