# Decoding a large reply on the user interface's side, beside a plain pass
# over the same bytes.
if(TARGET client_bridge_catalog)
  tavrel_add_benchmark(client_bridge_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/client_bridge_bench.cpp
                       LIBS client_bridge_catalog)
endif()
