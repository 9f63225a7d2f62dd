# Time of workbook rendering (our in-memory writer) beside libxlsxwriter
# writing the same cells, and of sealing an encrypted backup. libxlsxwriter
# is the baseline only: it is linked into this benchmark and nothing else.
if(TARGET tavrel::core)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(XLSXWRITER IMPORTED_TARGET xlsxwriter)
  set(export_workbook_libs tavrel::core)
  set(export_workbook_defs "")
  if(XLSXWRITER_FOUND)
    list(APPEND export_workbook_libs PkgConfig::XLSXWRITER)
    set(export_workbook_defs TAVREL_HAVE_XLSXWRITER=1)
  endif()
  tavrel_add_benchmark(export_workbook_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/export_workbook_bench.cpp
                       LIBS ${export_workbook_libs})
  if(TARGET export_workbook_bench AND export_workbook_defs)
    target_compile_definitions(export_workbook_bench PRIVATE ${export_workbook_defs})
  endif()
endif()
