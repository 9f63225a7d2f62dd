# The analytics operation through the C entry points on 20,000 stored
# procedures, beside a naive baseline that prices again for every figure
# family.
if(TARGET tavrel::core AND TARGET tavrel::ccam)
  tavrel_add_benchmark(core_analytics_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_analytics_bench.cpp
                               ${PROJECT_SOURCE_DIR}/apps/core/abi/entry_points.cpp
                       LIBS tavrel::core tavrel::ccam Threads::Threads)
  target_include_directories(core_analytics_bench PRIVATE "${PROJECT_SOURCE_DIR}/apps/core/include"
                                                          "${PROJECT_SOURCE_DIR}/tests/fixtures")
endif()
