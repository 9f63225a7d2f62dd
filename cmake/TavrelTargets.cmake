# Helpers that declare tests, fuzz targets and benchmarks the same way in
# every component.

# _tavrel_reference_settings(ARTEFACTS), in a test function's scope: a test
# of screens (REFERENCES) compares its frames with the references in that
# folder (apps/client/testing/screen_check) and links the check; its frames
# go to the build's test-artifacts/ARTEFACTS unless the test names its own
# folder.
macro(_tavrel_reference_settings artefacts)
  if(ARG_REFERENCES)
    get_filename_component(references "${ARG_REFERENCES}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND ARG_LIBS tavrel::screen_check)
    if(NOT ARG_ENVIRONMENT MATCHES "TAVREL_SCREENSHOT_DIR=")
      list(APPEND ARG_ENVIRONMENT "TAVREL_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/test-artifacts/${artefacts}")
    endif()
    list(APPEND ARG_ENVIRONMENT "TAVREL_REFERENCE_DIR=${references}")
  endif()
endmacro()

# _tavrel_test_executable(TARGET), in a test function's scope: what every
# test executable has, its environment (ARG_ENVIRONMENT) and launcher
# (ARG_LAUNCHER) in front of it.
macro(_tavrel_test_executable target)
  # The environment is set by `cmake -E env` in front of the launcher: the
  # discovery would pass only the first entry of an ENVIRONMENT property
  # on to the cases it lists.
  set(emulator "")
  if(ARG_ENVIRONMENT)
    set(emulator "${CMAKE_COMMAND}" -E env ${ARG_ENVIRONMENT})
  endif()
  list(APPEND emulator ${ARG_LAUNCHER})
  if(emulator)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${emulator})
  endif()
  # Each test links the whole core; with its debug sections an optimised test
  # weighs about 190 MB and takes seconds to link. Assertions report their own
  # file and line, and the Debug (sanitizer) build keeps full debug data for
  # its reports, so optimised tests leave the debug sections out.
  target_link_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:LINKER:--strip-debug>)
  tavrel_test_compile_options(${target})
  target_compile_definitions(${target} PRIVATE
    TAVREL_SHARED_DIR="${TAVREL_SHARED_DIR}"
    TAVREL_NODE_MODULES="${TAVREL_NODE_MODULES}"
    TAVREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endmacro()

# tavrel_add_test(NAME SOURCES files... [LIBS libs...] [LABELS labels...]
#                 [ENVIRONMENT VAR=value...] [LAUNCHER command...] [PREFIX text]
#                 [GATHERED])
# One GoogleTest executable; its cases are listed when CTest runs, so that
# each one reports on its own line and CTest can run them in parallel.
# GATHERED: the executable gathers many test files; they share one
# precompiled header and, with TAVREL_UNITY, are compiled in batches.
# LAUNCHER runs before the executable, for listing and for every case (a
# private session bus, a virtual display). PREFIX starts every case's CTest
# name.
function(tavrel_add_test name)
  if(NOT TAVREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GATHERED" "PREFIX;REFERENCES" "SOURCES;LIBS;LABELS;ENVIRONMENT;LAUNCHER"
                        ${ARGN})
  _tavrel_reference_settings(${name})
  add_executable(${name} ${ARG_SOURCES})
  _tavrel_test_executable(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  if(ARG_GATHERED)
    tavrel_gathered_sources(${name})
  else()
    set_property(GLOBAL APPEND PROPERTY TAVREL_SINGLE_FILE_TESTS ${name})
  endif()
  include(GoogleTest)
  if(ARG_REFERENCES)
    # The cases that compare frames (their names contain "Frame", which the
    # screen check insists on) carry the label "screenshot"; the others of
    # the same executable do not.
    set(frame_labels ${ARG_LABELS} screenshot)
    tavrel_discover_cases(${name} "${ARG_PREFIX}" "*Frame*" "${frame_labels}")
    tavrel_discover_cases(${name} "${ARG_PREFIX}" "-*Frame*" "${ARG_LABELS}")
  else()
    tavrel_discover_cases(${name} "${ARG_PREFIX}" "" "${ARG_LABELS}")
  endif()
endfunction()

# tavrel_gather_test(PROGRAM NAME SOURCES files... [LIBS libs...] [LABELS labels...]
#                    [ENVIRONMENT VAR=value...] [LAUNCHER command...] [PREFIX text]
#                    [REFERENCES folder] [ALONE files...])
# The test NAME, as tavrel_add_test would make it, compiled into the test
# program PROGRAM with other tests of its folder: the program parses the
# headers of its files once and links once, and each case is still a CTest
# of its own under NAME's prefix and labels. Every test of one program has
# the same environment, launcher and references; a file gives its own
# start-up with TAVREL_TEST_MAIN (client/testing/gathered/test_main.h). The
# tests of a program may come from several folders. ALONE names the files
# whose helpers share names with another file's: a unity build compiles them
# on their own.
# The cases of NAME are those of the suites its files define; a case that
# no test of the program claims is listed under its bare name, never lost.
function(tavrel_gather_test program name)
  if(NOT TAVREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "PREFIX;REFERENCES"
                        "SOURCES;LIBS;LABELS;ENVIRONMENT;LAUNCHER;ALONE" ${ARGN})
  _tavrel_reference_settings(${program})
  set(signature "${ARG_ENVIRONMENT}|${ARG_LAUNCHER}")
  if(NOT TARGET ${program})
    add_executable(${program})
    _tavrel_test_executable(${program})
    target_link_libraries(${program} PRIVATE GTest::gtest tavrel::gathered_test_main)
    if(TAVREL_UNITY)
      set_target_properties(${program} PROPERTIES UNITY_BUILD ON
                                                  UNITY_BUILD_BATCH_SIZE ${TAVREL_UNITY_BATCH})
    endif()
    set_property(TARGET ${program} PROPERTY TAVREL_GATHERED_SIGNATURE "${signature}")
    # Finished once the whole project is read, so that the tests of other
    # folders may join it.
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL _tavrel_finish_gathered ${program})")
  else()
    get_property(existing TARGET ${program} PROPERTY TAVREL_GATHERED_SIGNATURE)
    if(NOT existing STREQUAL signature)
      message(FATAL_ERROR "${name} runs in another environment than the other tests of ${program}")
    endif()
  endif()
  target_sources(${program} PRIVATE ${ARG_SOURCES})
  target_link_libraries(${program} PRIVATE ${ARG_LIBS})
  foreach(file IN LISTS ARG_ALONE)
    set(path "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "ALONE names ${path}, which does not exist")
    endif()
    set_source_files_properties("${path}" TARGET_DIRECTORY ${program} PROPERTIES
                                SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()

  # The suites of the test's own files.
  set(suites "")
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(STRINGS "${path}" lines REGEX "^[ \t]*(TYPED_)?TEST(_F|_P)?\\(")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*(TYPED_)?TEST(_F|_P)?\\([ \t]*([A-Za-z0-9_]+)[ \t]*,")
        message(FATAL_ERROR "${path}: a case whose suite is not on its first line: ${line}")
      endif()
      list(APPEND suites "${CMAKE_MATCH_3}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  if(NOT suites)
    message(FATAL_ERROR "${name}: no case found in its files")
  endif()
  get_property(claimed TARGET ${program} PROPERTY TAVREL_GATHERED_SUITES)
  foreach(suite IN LISTS suites)
    if(suite IN_LIST claimed)
      message(FATAL_ERROR "${name}: the suite ${suite} is another test's in ${program}")
    endif()
  endforeach()
  set_property(TARGET ${program} APPEND PROPERTY TAVREL_GATHERED_SUITES ${suites})

  # A case's full name is "Suite.Case", "Instance/Suite.Case/N" (a value
  # parameter) or "Suite/N.Case" (a type parameter).
  set(all "")
  set(frames "")
  foreach(suite IN LISTS suites)
    list(APPEND all "${suite}.*" "*/${suite}.*" "${suite}/*")
    if(suite MATCHES "Frame")
      list(APPEND frames "${suite}.*" "*/${suite}.*" "${suite}/*")
    else()
      list(APPEND frames "${suite}.*Frame*" "*/${suite}.*Frame*" "*Frame*/${suite}.*"
                         "${suite}/*Frame*")
    endif()
  endforeach()
  set_property(TARGET ${program} APPEND PROPERTY TAVREL_GATHERED_PATTERNS ${all})
  list(JOIN all ":" all_filter)
  list(JOIN frames ":" frame_filter)
  if(ARG_REFERENCES)
    set(frame_labels ${ARG_LABELS} screenshot)
    tavrel_discover_cases(${program} "${ARG_PREFIX}" "${frame_filter}" "${frame_labels}")
    tavrel_discover_cases(${program} "${ARG_PREFIX}" "${all_filter}-*Frame*" "${ARG_LABELS}")
  else()
    tavrel_discover_cases(${program} "${ARG_PREFIX}" "${all_filter}" "${ARG_LABELS}")
  endif()
endfunction()

# Once a gathered program has all its tests: its precompiled header (the
# Quick tests' shared one when it links Qt Quick, else GoogleTest's and the
# standard library's), and the cases that none of its tests claims, under
# their bare names (none, when every file's suites were found).
function(_tavrel_finish_gathered program)
  get_target_property(libs ${program} LINK_LIBRARIES)
  _tavrel_qt_modules(qt "${libs}")
  if("Qt6::Quick" IN_LIST qt AND TARGET quick_test_header)
    target_precompile_headers(${program} REUSE_FROM quick_test_header)
    get_target_property(binary_dir ${program} BINARY_DIR)
    set_source_files_properties("${binary_dir}/${program}_autogen/mocs_compilation.cpp"
      TARGET_DIRECTORY ${program} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  else()
    _tavrel_test_header(${program})
  endif()
  get_property(patterns TARGET ${program} PROPERTY TAVREL_GATHERED_PATTERNS)
  list(JOIN patterns ":" claimed)
  tavrel_discover_cases(${program} "" "-${claimed}" "")
endfunction()

# tavrel_discover_cases(TARGET PREFIX FILTER LABELS)
# The cases of a GoogleTest executable that match FILTER (all when empty),
# listed when CTest runs, each a CTest of its own with LABELS.
function(tavrel_discover_cases target prefix filter labels)
  set(props "")
  if(labels)
    list(APPEND props LABELS "${labels}")
  endif()
  set(filter_args "")
  if(filter)
    set(filter_args TEST_FILTER "${filter}")
  endif()
  # Listing a sanitized executable on a loaded two-core machine takes
  # seconds; the limit is for a listing that hangs.
  gtest_discover_tests(${target}
    TEST_PREFIX "${prefix}"
    ${filter_args}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 300
    PROPERTIES ${props})
endfunction()

# tavrel_test_compile_options(TARGET)
# A test's own code is compiled for a quick build rather than for speed: the
# code under test keeps the build's optimisation in its libraries, and the
# stripped test executables would drop debug sections anyway. At -O1, g++ 12
# takes the members of a moved-from std::variant for uninitialised and sees
# impossible sizes inside std::string, depending even on the length of the
# checkout's path in a test's file names (its known -Wmaybe-uninitialized,
# -Warray-bounds, -Wstringop-overread, -Wstringop-overflow and -Wrestrict
# false positives); the libraries keep these checks. Under the sanitizers a
# test's own code is not optimised at all, which takes a third off its
# compile time; the libraries it runs keep -O1.
function(tavrel_test_compile_options target)
  set(quick $<NOT:$<CONFIG:Debug>>)
  target_compile_options(${target} PRIVATE $<${quick}:-O1> $<${quick}:-g0>)
  if(TAVREL_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    foreach(check IN ITEMS maybe-uninitialized array-bounds stringop-overread stringop-overflow
                           restrict)
      target_compile_options(${target} PRIVATE $<${quick}:-Wno-${check}>)
    endforeach()
  endif()
endfunction()

# _tavrel_test_header(TARGET)
# GoogleTest and the standard library, precompiled for the target's files.
function(_tavrel_test_header target)
  target_precompile_headers(${target} PRIVATE
    <gtest/gtest.h> <algorithm> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
    <optional> <set> <string> <string_view> <utility> <vector>)
endfunction()

# tavrel_gathered_sources(TARGET)
# The test files of one executable parse GoogleTest and the standard library
# once, from a precompiled header; with TAVREL_UNITY they are also compiled
# in batches of TAVREL_UNITY_BATCH files.
function(tavrel_gathered_sources target)
  _tavrel_test_header(${target})
  if(TAVREL_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${TAVREL_UNITY_BATCH})
  endif()
endfunction()

# tavrel_quick_test_header()
# The precompiled header that the tests of the Quick interface share: each
# of them is one test file, and GoogleTest with Qt's core, GUI, QML and
# Quick headers took half of its compile time. It is made once, by a target
# of its own that links only what every such test links, so that each test
# may define more (its QtTest, its folders) without invalidating it; QtTest
# stays out, since what it declares depends on the modules a test links.
function(tavrel_quick_test_header)
  if(NOT TAVREL_TESTS)
    return()
  endif()
  set(anchor "${CMAKE_BINARY_DIR}/quick_test_header.cpp")
  file(CONFIGURE OUTPUT "${anchor}" CONTENT "// The precompiled header's own file.\n")
  add_executable(quick_test_header "${anchor}")
  target_link_libraries(quick_test_header PRIVATE Qt6::Quick GTest::gtest GTest::gtest_main)
  tavrel_test_compile_options(quick_test_header)
  target_precompile_headers(quick_test_header PRIVATE
    <gtest/gtest.h> <algorithm> <chrono> <functional> <map> <memory> <optional> <string> <vector>
    <QCoreApplication> <QDate> <QDateTime> <QDir> <QFuture> <QGuiApplication> <QObject> <QPointer>
    <QPromise> <QQmlEngine> <QQuickItem> <QQuickView> <QQuickWindow> <QString> <QStringList>
    <QTemporaryDir> <QVariant> <QVariantList> <QVariantMap>)
endfunction()

# tavrel_share_quick_test_header()
# Once every target is declared: the tests that are not gathered and link
# Qt Quick, directly or through the libraries they link, take the shared
# precompiled header.
function(tavrel_share_quick_test_header)
  if(NOT TARGET quick_test_header)
    return()
  endif()
  get_property(tests GLOBAL PROPERTY TAVREL_SINGLE_FILE_TESTS)
  foreach(test IN LISTS tests)
    get_target_property(libs ${test} LINK_LIBRARIES)
    _tavrel_qt_modules(qt "${libs}")
    if("Qt6::Quick" IN_LIST qt)
      target_precompile_headers(${test} REUSE_FROM quick_test_header)
      # A test's own moc file is mostly empty; g++ would take seconds to
      # load the header into it.
      get_target_property(binary_dir ${test} BINARY_DIR)
      set_source_files_properties("${binary_dir}/${test}_autogen/mocs_compilation.cpp"
        TARGET_DIRECTORY ${test} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# tavrel_unity_groups(TARGET PREFIX files...)
# Puts the files into unity groups PREFIX_0, PREFIX_1, ... of
# TAVREL_UNITY_BATCH files each, and compiles the target's grouped files in
# those groups (its other files one by one).
function(tavrel_unity_groups target prefix)
  set(batch 0)
  set(in_batch 0)
  foreach(source IN LISTS ARGN)
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES
                                UNITY_GROUP "${prefix}_${batch}")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL TAVREL_UNITY_BATCH)
      math(EXPR batch "${batch} + 1")
      set(in_batch 0)
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# tavrel_compile_alone(DIR files...)
# The files (relative to DIR) are never put in a unity batch: their helpers
# share a name with another file's, or their own names would change what a
# later file's names resolve to. A name that is not a file stops the
# configure, so that the list cannot go stale.
function(tavrel_compile_alone dir)
  foreach(file IN LISTS ARGN)
    set(path "${dir}/${file}")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "ALONE names ${path}, which does not exist")
    endif()
    set_source_files_properties("${path}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# tavrel_batch_sources(TARGET [ALONE files...])
# With TAVREL_UNITY, a library's own C++ files (those under the calling
# folder, not the generated ones) are compiled in batches, except the ALONE
# files (relative to the calling folder; see tavrel_compile_alone). The
# sanitizer build compiles every file on its own, so that a file that misses
# an include still fails somewhere.
function(tavrel_batch_sources target)
  cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
  set(here "${CMAKE_CURRENT_SOURCE_DIR}")
  tavrel_compile_alone("${here}" ${ARG_ALONE})
  if(NOT TAVREL_UNITY)
    return()
  endif()
  list(TRANSFORM ARG_ALONE PREPEND "${here}/")
  get_target_property(sources ${target} SOURCES)
  set(own "")
  foreach(source IN LISTS sources)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${here}")
    string(FIND "${path}" "${here}/" in_here)
    string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
    if(path MATCHES "\\.cpp$" AND in_here EQUAL 0 AND NOT in_build EQUAL 0
       AND NOT path IN_LIST ARG_ALONE)
      list(APPEND own "${path}")
    endif()
  endforeach()
  tavrel_unity_groups(${target} src ${own})
endfunction()

# tavrel_batch_qml_cache(TARGET)
# The C++ that qmlcachegen makes of a QML module's files (each file's code in
# a namespace of its own, all over the same Qt headers) is compiled in
# batches: it is generated, so there is no include to miss. The sanitizer
# build has the QML compiled to byte code alone: the C++ translation of the
# bindings is Qt's own code, which the optimised build compiles and the frame
# comparisons run.
function(tavrel_batch_qml_cache target)
  if(TAVREL_SANITIZE)
    set_property(TARGET ${target} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "/\\.rcc/qmlcache/.*_(qml|js|mjs)\\.cpp$")
  tavrel_unity_groups(${target} qml ${sources})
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

# _tavrel_link_closure(OUT PROPERTIES properties... ITEMS libraries...)
# The libraries and, transitively, what each project target among them links
# through its PROPERTIES (aliases resolved; imported targets are listed but
# not followed).
function(_tavrel_link_closure out)
  cmake_parse_arguments(ARG "" "" "PROPERTIES;ITEMS" ${ARGN})
  set(pending ${ARG_ITEMS})
  set(reached "")
  while(pending)
    list(POP_FRONT pending item)
    if(TARGET "${item}")
      get_target_property(aliased "${item}" ALIASED_TARGET)
      if(aliased)
        set(item "${aliased}")
      endif()
    endif()
    if(item IN_LIST reached)
      continue()
    endif()
    list(APPEND reached "${item}")
    if(NOT TARGET "${item}")
      continue()
    endif()
    get_target_property(imported "${item}" IMPORTED)
    if(imported)
      continue()
    endif()
    foreach(property IN LISTS ARG_PROPERTIES)
      get_target_property(linked "${item}" ${property})
      if(linked)
        list(APPEND pending ${linked})
      endif()
    endforeach()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

# tavrel_fuzz_coverage(targets...)
# Marks the targets, and the project's libraries they link, for the fuzzers'
# coverage instrumentation (TAVREL_FUZZ_COVERAGE, read by the top folder).
# Imported targets are left alone.
function(tavrel_fuzz_coverage)
  _tavrel_link_closure(reached PROPERTIES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES ITEMS ${ARGN})
  foreach(item IN LISTS reached)
    if(TARGET "${item}")
      get_target_property(imported "${item}" IMPORTED)
      if(NOT imported)
        set_target_properties("${item}" PROPERTIES TAVREL_FUZZ_COVERAGE ON)
      endif()
    endif()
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
  tavrel_fuzz_coverage(${ARG_LIBS})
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

# tavrel_component_tests(LIBS libs... [DIR dir] [ALONE files...])
# The tests/<subject>_test.cpp files of the calling component, gathered into
# one executable (<component>_tests, or <component>_<dir>_tests for another
# folder) so that the component's tests compile and link once; each case
# still runs in a process of its own. Files named *_oracle_test.cpp compare
# against the npm reference packages: they go into <...>_oracle_tests with
# the label "oracle", which only the optimised build makes (the sanitizer run
# would skip them: they check formats, not memory). The executables' names
# are returned in TAVREL_COMPONENT_TESTS for the caller's own settings.
# ALONE names the files (relative to DIR) whose helpers share names with
# another file's: a unity build compiles them on their own.
function(tavrel_component_tests)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;ALONE" ${ARGN})
  set(TAVREL_COMPONENT_TESTS "" PARENT_SCOPE)
  if(NOT TAVREL_TESTS)
    return()
  endif()
  if(NOT ARG_DIR)
    set(ARG_DIR tests)
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*_test.cpp")
  get_filename_component(component "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(name ${component})
  if(NOT ARG_DIR STREQUAL "tests")
    get_filename_component(folder "${ARG_DIR}" NAME)
    string(APPEND name _${folder})
  endif()
  tavrel_compile_alone("${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}" ${ARG_ALONE})
  set(plain ${test_sources})
  list(FILTER plain EXCLUDE REGEX "_oracle_test\\.cpp$")
  set(oracle ${test_sources})
  list(FILTER oracle INCLUDE REGEX "_oracle_test\\.cpp$")
  set(made "")
  if(plain)
    tavrel_add_test(${name}_tests SOURCES ${plain} LIBS ${ARG_LIBS} GATHERED)
    list(APPEND made ${name}_tests)
  endif()
  if(oracle AND NOT TAVREL_SANITIZE)
    tavrel_add_test(${name}_oracle_tests SOURCES ${oracle} LIBS ${ARG_LIBS} LABELS oracle GATHERED)
    list(APPEND made ${name}_oracle_tests)
  endif()
  set(TAVREL_COMPONENT_TESTS ${made} PARENT_SCOPE)
endfunction()

# tavrel_add_seeded_test(NAME DAY YYYY-MM-DD SOURCES files... [LIBS libs...] [PREFIX text]
#                        [REFERENCES folder] [ENVIRONMENT VAR=value...])
# An interface test on the real core over a report log that
# tests/fixtures/report_log_seed writes (see tests/fixtures/seeded_core.h),
# every case run on DAY at 10:00 UTC through libfaketime (the monotonic
# clock left alone), offscreen, beside the core library. libfaketime and
# the address sanitizer both wrap the clock and memory calls, so the test
# exists only without TAVREL_SANITIZE (and only where libfaketime is).
# ENVIRONMENT is added to the cases' own.
function(tavrel_add_seeded_test name)
  cmake_parse_arguments(ARG "" "DAY;PREFIX;REFERENCES" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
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
      "FAKETIME=@${ARG_DAY} 10:00:00" "LD_PRELOAD=${TAVREL_FAKETIME_LIBRARY}" ${ARG_ENVIRONMENT})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/fixtures")
  target_compile_definitions(${name} PRIVATE
    TAVREL_REPORT_LOG_SEED="$<TARGET_FILE:report_log_seed>")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
  add_dependencies(${name} orvane_core report_log_seed)
endfunction()

# _tavrel_qt_modules(OUT libs...)
# The Qt modules that the libraries link, directly or through the others.
function(_tavrel_qt_modules out libs)
  _tavrel_link_closure(reached PROPERTIES INTERFACE_LINK_LIBRARIES ITEMS ${libs})
  list(FILTER reached INCLUDE REGEX "^Qt6::")
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

# tavrel_sanitized_interface(DIR)
# Under the sanitizers, the interface's libraries (the static and object
# libraries under DIR that link Qt) are compiled unoptimised: their time
# goes to Qt, which is not instrumented, while instrumenting their templates
# at -O1 took twice as long as at -O0. Those of many files also parse Qt's
# common headers once, from a precompiled header; the optimised build
# compiles them in batches instead.
function(tavrel_sanitized_interface dir)
  if(NOT TAVREL_SANITIZE)
    return()
  endif()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tavrel_sanitized_interface("${sub}")
  endforeach()
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC|OBJECT)_LIBRARY$")
      continue()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    _tavrel_qt_modules(qt "${libs}")
    if(NOT qt)
      continue()
    endif()
    target_compile_options(${target} PRIVATE -O0)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_BINARY_DIR}")
    list(LENGTH sources count)
    if(count LESS 4)
      continue()
    endif()
    set(headers <functional> <memory> <optional> <string> <vector> <QDate> <QDateTime> <QFuture>
                <QObject> <QPointer> <QString> <QStringList> <QVariant> <QVariantList> <QVariantMap>)
    if(qt MATCHES "Qt6::(Qml|Quick)")
      list(APPEND headers <QQmlEngine> <QtQml/qqmlregistration.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
  endforeach()
endfunction()
