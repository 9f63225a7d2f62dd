# The report pages over a seeded bench log at 1440 × 900, on a fixed day:
# the analytics dashboard's preset change and the accounting page's
# grouping change, each split into the core call, decoding, building and
# rendering, beside the core operation alone.
if(TARGET orvane_app AND TARGET orvane_core AND TARGET report_log_seed)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick)
  find_library(TAVREL_BENCH_FAKETIME NAMES libfaketime.so.1
               PATHS /usr/lib/x86_64-linux-gnu/faketime /usr/lib/faketime NO_DEFAULT_PATH)
  foreach(bench analytics_dashboard accounting_page)
    tavrel_add_benchmark(${bench}_bench
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/${bench}_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/report_page_bench.h
      LIBS orvane_app)
    target_compile_definitions(${bench}_bench PRIVATE
      TAVREL_FONTS_DIR="${TAVREL_FONTS_DIR}"
      TAVREL_REPORT_LOG_SEED="$<TARGET_FILE:report_log_seed>")
    if(TAVREL_BENCH_FAKETIME)
      target_compile_definitions(${bench}_bench PRIVATE
        TAVREL_FAKETIME_LIBRARY="${TAVREL_BENCH_FAKETIME}")
    endif()
    set_target_properties(${bench}_bench PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
    add_dependencies(${bench}_bench orvane_core report_log_seed)
  endforeach()
endif()
