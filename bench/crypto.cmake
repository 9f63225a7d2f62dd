# Throughput of our BLAKE3 beside libsodium's BLAKE2b on the same input.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::SODIUM)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
endif()
tavrel_add_benchmark(crypto_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/crypto_bench.cpp
                     LIBS tavrel::crypto PkgConfig::SODIUM)
