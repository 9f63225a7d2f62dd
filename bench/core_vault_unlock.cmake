# Unlocking a vault whose store holds 5,000 procedures, with the PIN key
# derivation measured on its own.
if(TARGET tavrel::core)
  tavrel_add_benchmark(core_vault_unlock_bench
                       SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_vault_unlock_bench.cpp
                       LIBS tavrel::core)
endif()
