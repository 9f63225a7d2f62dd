# The CRDT engine on a long history: the memory its change history takes
# and the sync protocol's time on it.
tavrel_add_benchmark(crdt_history_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/crdt_history_bench.cpp
                     LIBS tavrel::crdt)
