# The journal page over 5,000 procedures at 1440 × 900: the first frame
# after a listing's answer, and the frames of paging down the table.
if(TARGET orvane_app AND TARGET orvane_core)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick QuickTemplates2 Test)
  tavrel_add_benchmark(journal_page_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/journal_page_bench.cpp
    LIBS orvane_app Qt6::Test)
  target_compile_definitions(journal_page_bench PRIVATE
    TAVREL_FONTS_DIR="${TAVREL_FONTS_DIR}")
  set_target_properties(journal_page_bench PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
  add_dependencies(journal_page_bench orvane_core)
endif()
