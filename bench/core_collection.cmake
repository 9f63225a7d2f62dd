# The collection desk's listing beside the journal's pending-payment
# listing, on one log.
if(TARGET tavrel::core)
  tavrel_add_benchmark(core_collection_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_collection_bench.cpp
                       LIBS tavrel::core)
endif()
