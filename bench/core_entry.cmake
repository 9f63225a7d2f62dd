# The procedure entry model: journal sorts, record assembly, input reading.
if(TARGET tavrel::core)
  tavrel_add_benchmark(core_entry_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_entry_bench.cpp
                       LIBS tavrel::core)
endif()
