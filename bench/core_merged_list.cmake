# Listing the procedure records after changes received from another device:
# the cached list brought up to date beside a full decode.
if(TARGET tavrel::core)
  tavrel_add_benchmark(core_merged_list_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_merged_list_bench.cpp
                       LIBS tavrel::core)
endif()
