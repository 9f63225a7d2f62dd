# The reference holder: its first load, the cached handle under contention,
# and the pricing of stored procedures.
if(TARGET tavrel::core AND TARGET tavrel::ccam)
  tavrel_add_benchmark(core_reference_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_reference_bench.cpp
                       LIBS tavrel::core tavrel::ccam)
  if(TARGET core_reference_bench)
    target_include_directories(core_reference_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests/fixtures")
  endif()
endif()
