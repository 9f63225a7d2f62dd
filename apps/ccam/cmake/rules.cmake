# Search, companion acts, reminder rules and pricing: ICU for the text
# folding, toml++ for the reminder rules, and two texts embedded at build
# time (the companion table from the shared data folder, the reminder rules
# from the sources).
#
# Run as a script (cmake -P) this file writes one embedded text as C++:
#   -DINPUT=<file> -DOUTPUT=<cpp> -DSYMBOL=<name> [-DFALLBACK=<text>]
# An absent INPUT embeds FALLBACK followed by a line feed.
if(CMAKE_SCRIPT_MODE_FILE)
  if(EXISTS "${INPUT}")
    file(READ "${INPUT}" hex HEX)
  else()
    string(HEX "${FALLBACK}\n" hex)
  endif()
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(('[^']*',){16})" "\\1\n    " bytes "${bytes}")
  file(WRITE "${OUTPUT}.tmp"
    "// Generated at build time; do not edit.\n"
    "#include <cstddef>\n\n"
    "namespace ccam::embedded {\n"
    "extern const char ${SYMBOL}[];\n"
    "extern const std::size_t ${SYMBOL}Size;\n"
    "const char ${SYMBOL}[] = {\n    ${bytes}'\\0'};\n"
    "const std::size_t ${SYMBOL}Size = ${size};\n"
    "}  // namespace ccam::embedded\n")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

find_package(ICU REQUIRED COMPONENTS uc)
find_package(tomlplusplus REQUIRED)
target_link_libraries(ccam PRIVATE ICU::uc tomlplusplus::tomlplusplus)

set(ccam_rules_gen "${CMAKE_CURRENT_BINARY_DIR}/rules_generated")
set(ccam_companions_input "${ORVANE_CCAM_COMPANIONS}")  # import.cmake names it
set(ccam_companions_depends "${CMAKE_CURRENT_LIST_FILE}")
if(EXISTS "${ccam_companions_input}")
  list(APPEND ccam_companions_depends "${ccam_companions_input}")
else()
  message(STATUS "ccam: no ${ccam_companions_input}; embedding an empty companion table")
endif()
add_custom_command(
  OUTPUT "${ccam_rules_gen}/embedded_companions.cpp"
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ccam_companions_input}
          -DOUTPUT=${ccam_rules_gen}/embedded_companions.cpp -DSYMBOL=kCompanionsText
          "-DFALLBACK=# No companion table was available when this core was built."
          -P "${CMAKE_CURRENT_LIST_FILE}"
  DEPENDS ${ccam_companions_depends}
  COMMENT "Embedding the companion-acts table"
  VERBATIM)
set(ccam_reminders_input "${CMAKE_CURRENT_SOURCE_DIR}/src/ccam/reminders/reminder_rules.toml")
add_custom_command(
  OUTPUT "${ccam_rules_gen}/embedded_reminders.cpp"
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ccam_reminders_input}
          -DOUTPUT=${ccam_rules_gen}/embedded_reminders.cpp -DSYMBOL=kReminderRulesText
          -P "${CMAKE_CURRENT_LIST_FILE}"
  DEPENDS "${ccam_reminders_input}" "${CMAKE_CURRENT_LIST_FILE}"
  COMMENT "Embedding the reminder rules"
  VERBATIM)
target_sources(ccam PRIVATE
  "${ccam_rules_gen}/embedded_companions.cpp"
  "${ccam_rules_gen}/embedded_reminders.cpp")

# Fuzz targets of the two parsers of texts.
tavrel_add_fuzzer(ccam_companion_table_fuzzer
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/companion_table_fuzzer.cpp" LIBS tavrel::ccam)
tavrel_add_fuzzer(ccam_reminder_rules_fuzzer
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/reminder_rules_fuzzer.cpp" LIBS tavrel::ccam)
