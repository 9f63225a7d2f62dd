# The official archive import (libzip) and the nomenclature snapshot built
# into the library at build time.
#
# The shipped snapshot: ccam_snapshot_tool zips the tables of the folder
# ORVANE_CCAM_ARCHIVE in memory, imports them with the library's own import at
# the fixed import date 2026-01-01 (so the history starts 2025-01-01 and the
# snapshot is reproducible), encodes the snapshot and writes a C++ source that
# embeds it. The tool is built from the model, snapshot and import sources
# alone (ccam_snapshot_host), so the library that embeds its output does not
# depend on itself. It runs again only when the tables or the tool change.
# When the folder is absent the build still succeeds and embeds the empty
# nomenclature (no acts, both dates 2025-01-01); configure says so.
# libzip's own CMake package refers to its command-line tools, which Debian
# ships separately; pkg-config describes the library alone.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::CCAM_LIBZIP)
  pkg_check_modules(CCAM_LIBZIP REQUIRED IMPORTED_TARGET libzip)
endif()
target_link_libraries(ccam PRIVATE PkgConfig::CCAM_LIBZIP)

# The shipped reference data: the folder of CCAM tables and the companion-acts
# text beside them. Each is named here alone; the snapshot, the embedded
# companion table, the tests and the benchmarks all take them from these two
# variables (the targets that read them at run time link ccam_shipped_data).
set(ORVANE_CCAM_ARCHIVE "${TAVREL_SHARED_DIR}/ccam/v81/archive" CACHE PATH
    "Folder of the CCAM tables (dBase III) embedded as the shipped nomenclature")
set(ORVANE_CCAM_COMPANIONS "${TAVREL_SHARED_DIR}/ccam/v81/companions.txt" CACHE FILEPATH
    "Companion-acts text embedded beside the shipped nomenclature")
# A build folder configured before the tables moved to v81/ still holds the
# former default in its cache: it follows the new one.
if(ORVANE_CCAM_ARCHIVE STREQUAL "${TAVREL_SHARED_DIR}/ccam/archive")
  set_property(CACHE ORVANE_CCAM_ARCHIVE PROPERTY VALUE "${TAVREL_SHARED_DIR}/ccam/v81/archive")
endif()
add_library(ccam_shipped_data INTERFACE)
add_library(tavrel::ccam_shipped_data ALIAS ccam_shipped_data)
target_compile_definitions(ccam_shipped_data INTERFACE
  CCAM_ARCHIVE_DIR="${ORVANE_CCAM_ARCHIVE}"
  CCAM_COMPANIONS_FILE="${ORVANE_CCAM_COMPANIONS}")
set(ccam_snapshot_import_date 2026-01-01)

# A build may run the tool of another build of the same sources instead of
# building its own (the sanitizer build of the test command runs the
# optimised build's): the tool is a build step, and building it again would
# compile the model, snapshot and import sources a second time.
set(TAVREL_CCAM_SNAPSHOT_TOOL "" CACHE FILEPATH
    "A ccam_snapshot_tool built from these sources elsewhere, run instead of building one")
if(TAVREL_CCAM_SNAPSHOT_TOOL)
  if(NOT EXISTS "${TAVREL_CCAM_SNAPSHOT_TOOL}")
    message(FATAL_ERROR "TAVREL_CCAM_SNAPSHOT_TOOL names ${TAVREL_CCAM_SNAPSHOT_TOOL}, which does not exist")
  endif()
  add_executable(ccam_snapshot_tool IMPORTED GLOBAL)
  set_target_properties(ccam_snapshot_tool PROPERTIES IMPORTED_LOCATION "${TAVREL_CCAM_SNAPSHOT_TOOL}")
else()
  set(ccam_host_sources ${ccam_sources})
  list(FILTER ccam_host_sources INCLUDE REGEX "/src/ccam/(domain|storage|ingest)/[^/]*\\.cpp$")
  list(FILTER ccam_host_sources EXCLUDE REGEX "/load_builtin_nomenclature\\.cpp$")
  add_library(ccam_snapshot_host STATIC EXCLUDE_FROM_ALL ${ccam_host_sources})
  target_include_directories(ccam_snapshot_host PUBLIC src)
  target_link_libraries(ccam_snapshot_host PUBLIC tavrel::expected tavrel::shared_unicode
                                                  PkgConfig::CCAM_LIBZIP)
  add_executable(ccam_snapshot_tool tools/ccam_snapshot_tool.cpp)
  target_link_libraries(ccam_snapshot_tool PRIVATE ccam_snapshot_host)

  # The tool is a build step, not a subject of the sanitizer or fuzz builds:
  # build it optimised and uninstrumented so that the import stays fast.
  foreach(host_target IN ITEMS ccam_snapshot_host ccam_snapshot_tool)
    get_target_property(host_options ${host_target} COMPILE_OPTIONS)
    if(host_options)
      # Plain flags, and the conditional fuzz coverage flag of the top folder.
      list(FILTER host_options EXCLUDE REGEX "(^|:)-f(no-)?sanitize")
    else()
      set(host_options "")
    endif()
    list(APPEND host_options -O2)
    set_target_properties(${host_target} PROPERTIES COMPILE_OPTIONS "${host_options}")
    get_target_property(host_link ${host_target} LINK_OPTIONS)
    if(host_link)
      list(FILTER host_link EXCLUDE REGEX "^-f(no-)?sanitize")
      set_target_properties(${host_target} PROPERTIES LINK_OPTIONS "${host_link}")
    endif()
  endforeach()
endif()

set(ccam_snapshot_dir "${CMAKE_CURRENT_BINARY_DIR}/snapshot_generated")
file(MAKE_DIRECTORY "${ccam_snapshot_dir}")
set(ccam_snapshot_cpp "${ccam_snapshot_dir}/embedded_snapshot.cpp")
set(ccam_snapshot_bin "${ccam_snapshot_dir}/embedded_snapshot.bin")
# The tool embeds the empty nomenclature when it finds no folder there.
if(IS_DIRECTORY "${ORVANE_CCAM_ARCHIVE}")
  file(GLOB ccam_archive_inputs CONFIGURE_DEPENDS "${ORVANE_CCAM_ARCHIVE}/*")
else()
  message(STATUS "CCAM tables not found at '${ORVANE_CCAM_ARCHIVE}': the empty "
                 "nomenclature is embedded (set ORVANE_CCAM_ARCHIVE to embed the tables)")
  set(ccam_archive_inputs "")
endif()
add_custom_command(
  OUTPUT "${ccam_snapshot_cpp}" "${ccam_snapshot_bin}"
  COMMAND ccam_snapshot_tool --tables "${ORVANE_CCAM_ARCHIVE}" --date ${ccam_snapshot_import_date}
          --bin "${ccam_snapshot_bin}" --cpp "${ccam_snapshot_cpp}"
  DEPENDS ccam_snapshot_tool ${ccam_archive_inputs}
  COMMENT "Building the embedded CCAM snapshot"
  VERBATIM)
target_sources(ccam PRIVATE "${ccam_snapshot_cpp}")

# Fuzz targets of the decoders of outside bytes and of the archive layer.
# Seeds are small crafted inputs in fuzz/corpus/.
tavrel_add_fuzzer(ccam_snapshot_decode_fuzzer
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/snapshot_decode_fuzzer.cpp" LIBS tavrel::ccam
  CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/snapshot_decode")
tavrel_add_fuzzer(ccam_dbf_reader_fuzzer
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/dbf_reader_fuzzer.cpp" LIBS tavrel::ccam
  CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/dbf_reader")
tavrel_add_fuzzer(ccam_archive_source_fuzzer
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/archive_source_fuzzer.cpp" LIBS tavrel::ccam
  CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/archive_source")

# The library's tests (created after this file by the component's test
# discovery) get libzip and the fixture ZIP writer, the snapshot tool (for
# the fresh-process check of the model, snapshot and import) and the
# embedding facts.
function(ccam_import_test_setup)
  foreach(test_target IN ITEMS ccam_tests ccam_oracle_tests)
    if(TARGET ${test_target})
      target_link_libraries(${test_target} PRIVATE PkgConfig::CCAM_LIBZIP)
      target_include_directories(${test_target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tools")
      target_link_libraries(${test_target} PRIVATE ccam_shipped_data)
      target_compile_definitions(${test_target} PRIVATE
        CCAM_SNAPSHOT_TOOL="$<TARGET_FILE:ccam_snapshot_tool>"
        CCAM_SNAPSHOT_IMPORT_DATE="${ccam_snapshot_import_date}")
      if(NOT TAVREL_CCAM_SNAPSHOT_TOOL)
        add_dependencies(${test_target} ccam_snapshot_tool)
      endif()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL ccam_import_test_setup)
