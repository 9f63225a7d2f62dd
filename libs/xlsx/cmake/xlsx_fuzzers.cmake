# Fuzz targets of the workbook reading: the limits check of outside files,
# then the reader on the files that pass it.
tavrel_add_fuzzer(xlsx_workbook_limits_fuzzer
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/workbook_limits_fuzzer.cpp
  LIBS tavrel::xlsx PkgConfig::LIBZIP)
