# A feature's screens as one QML module over a static backing library that
# the interface's plugin links: every header, source and QML file under the
# folder's `presentation/` (or the folder itself, with `ROOT`) and under the
# folders named by `FOLDERS` (the stores and rules the screens share),
# except those in `tests` folders, which are added as test directories
# instead. A QML file that begins with `pragma Singleton` is registered as
# one.
#
#   tavrel_screen_module(<target> URI <uri> [ROOT <dir>] [FOLDERS <dirs…>] SOURCES <files…>
#                        LIBRARIES <targets…> [ALONE <files…>])
#
# ALONE names the sources that a unity build compiles on their own (see
# tavrel_batch_sources).
# Every screen module links the QML module OrvaneRouting, whose
# PageNavigator its pages declare as their navigator.
function(tavrel_screen_module target)
  cmake_parse_arguments(ARG "" "URI;ROOT" "FOLDERS;SOURCES;LIBRARIES;ALONE" ${ARGN})
  if(NOT ARG_ROOT)
    set(ARG_ROOT presentation)
  endif()
  set(here "${CMAKE_CURRENT_SOURCE_DIR}")
  set(roots ${ARG_ROOT} ${ARG_FOLDERS})
  set(cpp_globs "")
  set(qml_globs "")
  set(list_globs "")
  foreach(root IN LISTS roots)
    list(APPEND cpp_globs "${here}/${root}/*.h" "${here}/${root}/*.cpp")
    list(APPEND qml_globs "${here}/${root}/*.qml")
    list(APPEND list_globs "${here}/${root}/CMakeLists.txt")
  endforeach()
  file(GLOB_RECURSE cpp CONFIGURE_DEPENDS RELATIVE "${here}" ${cpp_globs})
  file(GLOB_RECURSE qml CONFIGURE_DEPENDS RELATIVE "${here}" ${qml_globs})
  list(FILTER cpp EXCLUDE REGEX "(^|/)tests/")
  list(FILTER qml EXCLUDE REGEX "(^|/)tests/")
  list(TRANSFORM cpp REPLACE "^\\./" "")
  list(TRANSFORM qml REPLACE "^\\./" "")
  if(ARG_SOURCES)
    list(REMOVE_ITEM cpp ${ARG_SOURCES})
  endif()
  foreach(file IN LISTS qml)
    file(STRINGS "${here}/${file}" first LIMIT_COUNT 1)
    if(first MATCHES "^pragma Singleton")
      set_source_files_properties("${file}" PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
    endif()
  endforeach()

  qt_add_library(${target} STATIC)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    SOURCES ${ARG_SOURCES} ${cpp}
    QML_FILES ${qml}
    NO_LINT)
  tavrel_batch_qml_cache(${target})
  tavrel_batch_sources(${target} ALONE ${ARG_ALONE})
  target_include_directories(${target} PUBLIC "${TAVREL_CLIENT_INCLUDE_ROOT}")
  # The generated type registrations include each QML type's header by its
  # bare name.
  set(header_dirs "")
  foreach(file IN LISTS cpp)
    if(file MATCHES "\\.h$")
      get_filename_component(dir "${here}/${file}" DIRECTORY)
      list(APPEND header_dirs "${dir}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES header_dirs)
  target_include_directories(${target} PRIVATE ${header_dirs})
  target_link_libraries(${target} PUBLIC Qt6::Quick client_routing_qmlplugin ${ARG_LIBRARIES})

  if(TAVREL_TESTS)
    file(GLOB_RECURSE test_lists CONFIGURE_DEPENDS ${list_globs})
    foreach(list IN LISTS test_lists)
      get_filename_component(dir "${list}" DIRECTORY)
      get_filename_component(name "${dir}" NAME)
      if(name STREQUAL "tests")
        add_subdirectory("${dir}")
      endif()
    endforeach()
  endif()
endfunction()
