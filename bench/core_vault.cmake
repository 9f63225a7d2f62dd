# Time of one PIN check of the vault (the Argon2id run of its slot dominates).
if(TARGET tavrel::core)
  tavrel_add_benchmark(core_vault_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_vault_bench.cpp
                       LIBS tavrel::core)
endif()
