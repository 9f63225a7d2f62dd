# The catalog page's ranked listing and a merge, over a session holding
# 20,000 procedures.
if(TARGET tavrel::core)
  tavrel_add_benchmark(core_catalogs_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_catalogs_bench.cpp
                       LIBS tavrel::core)
endif()
