# Helpers that declare tests, fuzz targets and benchmarks the same way in
# every component.

# tavrel_add_test(NAME SOURCES files... [LIBS libs...] [LABELS labels...]
#                 [ENVIRONMENT VAR=value...] [LAUNCHER command...] [PREFIX text])
# One GoogleTest executable; its cases are listed when CTest runs, so that
# each one reports on its own line and CTest can run them in parallel.
# LAUNCHER runs before the executable, for listing and for every case (a
# private session bus, a virtual display). PREFIX starts every case's CTest
# name.
function(tavrel_add_test name)
  if(NOT TAVREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "PREFIX;REFERENCES" "SOURCES;LIBS;LABELS;ENVIRONMENT;LAUNCHER" ${ARGN})
  # A test of screens compares its frames with the references in that folder
  # (apps/client/testing/screen_check), and its frames go to the build's
  # test-artifacts unless the test names its own folder.
  if(ARG_REFERENCES)
    get_filename_component(references "${ARG_REFERENCES}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND ARG_LIBS tavrel::screen_check)
    list(APPEND ARG_LABELS screenshot)
    if(NOT ARG_ENVIRONMENT MATCHES "TAVREL_SCREENSHOT_DIR=")
      list(APPEND ARG_ENVIRONMENT "TAVREL_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/test-artifacts/${name}")
    endif()
    list(APPEND ARG_ENVIRONMENT "TAVREL_REFERENCE_DIR=${references}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # The environment is set by `cmake -E env` in front of the launcher: the
  # discovery would pass only the first entry of an ENVIRONMENT property
  # on to the cases it lists.
  set(emulator "")
  if(ARG_ENVIRONMENT)
    set(emulator "${CMAKE_COMMAND}" -E env ${ARG_ENVIRONMENT})
  endif()
  list(APPEND emulator ${ARG_LAUNCHER})
  if(emulator)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${emulator})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  # Each test links the whole core; with its debug sections an optimised test
  # weighs about 190 MB and takes seconds to link. Assertions report their own
  # file and line, and the Debug (sanitizer) build keeps full debug data for
  # its reports, so optimised tests leave the debug sections out.
  target_link_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:LINKER:--strip-debug>)
  target_compile_definitions(${name} PRIVATE
    TAVREL_SHARED_DIR="${TAVREL_SHARED_DIR}"
    TAVREL_NODE_MODULES="${TAVREL_NODE_MODULES}"
    TAVREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(props "")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_PREFIX}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# tavrel_add_quick_tests(EXE PREFIX text [DIR folder])
# Each tst_*.qml of the folder (the current source folder by default) runs as
# a CTest of its own, "<PREFIX>.quick.<name>", through the Quick Test program
# EXE, in the interface's test environment.
function(tavrel_add_quick_tests exe)
  if(NOT TAVREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "PREFIX;DIR" "" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB files CONFIGURE_DEPENDS RELATIVE "${ARG_DIR}" "${ARG_DIR}/tst_*.qml")
  foreach(file IN LISTS files)
    get_filename_component(stem "${file}" NAME_WE)
    string(REGEX REPLACE "^tst_" "" subject "${stem}")
    add_test(NAME ${ARG_PREFIX}.quick.${subject} COMMAND ${exe} -input "${ARG_DIR}/${file}")
    set_tests_properties(${ARG_PREFIX}.quick.${subject} PROPERTIES
      ENVIRONMENT "${TAVREL_GUI_TEST_ENV}" LABELS "quick")
  endforeach()
endfunction()

# tavrel_add_fuzzer(NAME SOURCES files... [LIBS libs...] [CORPUS dir] [SECONDS n])
# A libFuzzer target, built only with TAVREL_FUZZ (clang). It runs as a test
# for a bounded time; a crash or a sanitizer report fails the test.
function(tavrel_add_fuzzer name)
  if(NOT TAVREL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 15)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus")
  set(corpus_args "${work}")
  if(ARG_CORPUS)
    list(APPEND corpus_args "${ARG_CORPUS}")
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            sh -c "mkdir -p '${work}' && exec \"$0\" -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \"$@\""
            $<TARGET_FILE:${name}> ${corpus_args})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# tavrel_add_benchmark(NAME SOURCES files... [LIBS libs...])
# A Google Benchmark executable under bench/, built only with TAVREL_BENCH and
# never run as a test.
function(tavrel_add_benchmark name)
  if(NOT TAVREL_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  # The flags of the build type in use, so that a report names what it measured.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  string(STRIP "${CMAKE_BUILD_TYPE} ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}" build_flags)
  target_compile_definitions(${name} PRIVATE
    TAVREL_SHARED_DIR="${TAVREL_SHARED_DIR}"
    TAVREL_NODE_MODULES="${TAVREL_NODE_MODULES}"
    TAVREL_BUILD_FLAGS="${build_flags}")
endfunction()

# tavrel_component_tests(LIBS libs... [DIR dir])
# One test executable per tests/<subject>_test.cpp of the calling component.
# Files named *_oracle_test.cpp compare against the npm reference packages and
# carry the label "oracle" (the sanitizer run skips them).
function(tavrel_component_tests)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR tests)
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*_test.cpp")
  get_filename_component(component "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  foreach(source IN LISTS test_sources)
    get_filename_component(subject "${source}" NAME_WE)
    set(labels "")
    if(subject MATCHES "_oracle_test$")
      set(labels oracle)
    endif()
    tavrel_add_test(${component}_${subject} SOURCES "${source}" LIBS ${ARG_LIBS} LABELS ${labels})
  endforeach()
endfunction()

# tavrel_add_seeded_test(NAME DAY YYYY-MM-DD SOURCES files... [LIBS libs...] [PREFIX text]
#                        [REFERENCES folder])
# An interface test on the real core over a report log that
# tests/fixtures/report_log_seed writes (see tests/fixtures/seeded_core.h),
# every case run on DAY at 10:00 UTC through libfaketime (the monotonic
# clock left alone), offscreen, beside the core library. libfaketime and
# the address sanitizer both wrap the clock and memory calls, so the test
# exists only without TAVREL_SANITIZE (and only where libfaketime is).
function(tavrel_add_seeded_test name)
  cmake_parse_arguments(ARG "" "DAY;PREFIX;REFERENCES" "SOURCES;LIBS" ${ARGN})
  if(NOT TAVREL_TESTS OR TAVREL_SANITIZE)
    return()
  endif()
  find_library(TAVREL_FAKETIME_LIBRARY NAMES libfaketime.so.1
               PATHS /usr/lib/x86_64-linux-gnu/faketime /usr/lib/faketime NO_DEFAULT_PATH)
  if(NOT TAVREL_FAKETIME_LIBRARY)
    message(STATUS "libfaketime not found: ${name} is not built")
    return()
  endif()
  set(references "")
  if(ARG_REFERENCES)
    set(references REFERENCES "${ARG_REFERENCES}")
  endif()
  tavrel_add_test(${name} PREFIX "${ARG_PREFIX}" SOURCES ${ARG_SOURCES} ${references}
    LIBS ${ARG_LIBS} Qt6::Test
    ENVIRONMENT ${TAVREL_GUI_TEST_ENV} TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1
      "FAKETIME=@${ARG_DAY} 10:00:00" "LD_PRELOAD=${TAVREL_FAKETIME_LIBRARY}")
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/fixtures")
  target_compile_definitions(${name} PRIVATE
    TAVREL_REPORT_LOG_SEED="$<TARGET_FILE:report_log_seed>")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
  add_dependencies(${name} orvane_core report_log_seed)
endfunction()
