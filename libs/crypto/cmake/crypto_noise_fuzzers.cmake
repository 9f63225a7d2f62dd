# Fuzz target of the Noise handshake and transport: every reader of bytes a
# peer sends (both handshake messages, the clear NN key, transport messages).
tavrel_add_fuzzer(crypto_noise_message_fuzzer
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/noise_message_fuzzer.cpp
  LIBS tavrel::crypto)
