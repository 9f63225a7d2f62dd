# The act search over the shipped nomenclature beside SQLite FTS5 over the
# same labels, and the pricing of a set of 8 coded acts.
find_package(SQLite3 REQUIRED)
if(TARGET tavrel::ccam)
  tavrel_add_benchmark(ccam_rules_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ccam_rules_bench.cpp
                       LIBS tavrel::ccam SQLite::SQLite3)
endif()
