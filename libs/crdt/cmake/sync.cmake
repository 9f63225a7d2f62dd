# The sync protocol and the text update by grapheme difference: ICU for the
# grapheme segmentation, the sync fuzzer and the peer process that the sync
# acceptance tests drive against the reference engine.
find_package(ICU REQUIRED COMPONENTS uc i18n)
target_link_libraries(crdt PRIVATE ICU::uc ICU::i18n)
