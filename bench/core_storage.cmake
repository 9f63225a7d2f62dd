# Sealed settings put/get beside a bare SQLite insert of the same bytes.
find_package(SQLite3 REQUIRED)
if(TARGET tavrel::core AND TARGET tavrel::crypto)
  tavrel_add_benchmark(core_storage_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_storage_bench.cpp
                       LIBS tavrel::core SQLite::SQLite3)
endif()
