# Listing the procedure records: the cached list beside a fresh decode.
if(TARGET tavrel::core)
  tavrel_add_benchmark(core_records_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_records_bench.cpp
                       LIBS tavrel::core)
endif()
