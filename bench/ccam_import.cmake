# The import of the whole shared CCAM table set (time and peak memory) and
# the decoding of the snapshot built into the library.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::CCAM_BENCH_LIBZIP)
  pkg_check_modules(CCAM_BENCH_LIBZIP REQUIRED IMPORTED_TARGET libzip)
endif()
if(TARGET tavrel::ccam)
  tavrel_add_benchmark(ccam_import_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ccam_import_bench.cpp
                       LIBS tavrel::ccam tavrel::ccam_shipped_data PkgConfig::CCAM_BENCH_LIBZIP)
  if(TARGET ccam_import_bench)
    target_include_directories(ccam_import_bench PRIVATE
                               "${PROJECT_SOURCE_DIR}/apps/ccam/tools")
  endif()
endif()
