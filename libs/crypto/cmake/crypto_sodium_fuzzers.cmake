# Fuzz targets of the libsodium wrappers: the UUID text parser (outside
# text from documents and the bridge) and strict Ed25519 verification
# (bytes a peer sends).
tavrel_add_fuzzer(crypto_uuid_parse_fuzzer
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/uuid_parse_fuzzer.cpp
  LIBS tavrel::crypto
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/uuid_corpus)
tavrel_add_fuzzer(crypto_ed25519_verify_fuzzer
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/ed25519_verify_fuzzer.cpp
  LIBS tavrel::crypto
  SECONDS 10)
