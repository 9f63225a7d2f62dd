# The import of a 10,000-procedure backup into an empty logbook, and the
# reading of that backup alone beside openpyxl's read-only load of the same
# file (Debian's python3 with python3-openpyxl).
if(TARGET tavrel::core)
  find_program(BENCH_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  tavrel_add_benchmark(backup_import_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/backup_import_bench.cpp
                       LIBS tavrel::core)
  if(TARGET backup_import_bench)
    target_compile_definitions(backup_import_bench PRIVATE
                               TAVREL_BENCH_PYTHON3="${BENCH_PYTHON3}")
  endif()
endif()
