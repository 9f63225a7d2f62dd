# The printed activity report: a year of daily points and long lists,
# modelled, laid out and written as a PDF.
if(TARGET client_procedure_log_screens)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui)
  tavrel_add_benchmark(data_page_report_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/data_page_report_bench.cpp
    LIBS client_procedure_log_screens Qt6::Gui)
  if(TARGET data_page_report_bench)
    target_compile_definitions(data_page_report_bench PRIVATE
      TAVREL_REPORT_FONTS="${CMAKE_BINARY_DIR}/bin/data/report_fonts")
  endif()
endif()
