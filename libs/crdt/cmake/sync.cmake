# The sync protocol and the text update by grapheme difference: ICU for the
# grapheme segmentation, the sync fuzzer and the peer process that the sync
# acceptance tests drive against the reference engine.
find_package(ICU REQUIRED COMPONENTS uc i18n)
target_link_libraries(crdt PRIVATE ICU::uc ICU::i18n)

if(TAVREL_TESTS)
  add_executable(crdt-sync-peer tests/sync_peer.cpp)
  target_link_libraries(crdt-sync-peer PRIVATE tavrel::crdt)
  foreach(t IN LISTS crdt_test_targets)
    if(TARGET ${t})
      target_compile_definitions(${t} PRIVATE CRDT_SYNC_PEER_PATH="$<TARGET_FILE:crdt-sync-peer>")
      add_dependencies(${t} crdt-sync-peer)
    endif()
  endforeach()
endif()

tavrel_add_fuzzer(crdt_sync_receive_fuzzer SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/sync_receive_fuzzer.cpp
                  LIBS tavrel::crdt)
