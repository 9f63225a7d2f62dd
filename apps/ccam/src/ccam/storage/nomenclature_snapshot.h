// The binary snapshot of a whole nomenclature: "CCAM", the format version 1
// as 16-bit little-endian, then the content fields one after another (every
// integer a LEB128 varint, no padding, no checksum, no section lengths); the
// end of the last field is the end of the input. The layout is written out in
// snapshot_format.md beside this file; every byte of it is frozen.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ccam/domain/nomenclature.h"
#include "ccam/storage/snapshot_content.h"
#include "ccam/storage/snapshot_error.h"
#include "expected/expected.h"

namespace ccam {

inline constexpr char kSnapshotMagic[4] = {'C', 'C', 'A', 'M'};
inline constexpr std::uint16_t kSnapshotFormatVersion = 1;
// Starting capacity of the encoder's buffer (it grows beyond when needed).
inline constexpr std::size_t kSnapshotEncodeReserve = 8 * 1024 * 1024;
// The most that the decoder reserves for one list before its items are read.
inline constexpr std::size_t kSnapshotListReserveBytes = 1024 * 1024;

// Writes `nomenclature` as a snapshot; the caller owns the bytes. Does not
// fail. Deterministic: the text table follows the visiting order of the
// model. Reads only the data fields (never the lazily built caches), so it is
// safe while other threads search the same nomenclature.
std::vector<std::uint8_t> encode_nomenclature(const Nomenclature& nomenclature);

// Decodes a snapshot into a new Nomenclature. Keeps no reference to `bytes`.
// Errors: kNotASnapshot (shorter than 6 bytes or wrong magic),
// kUnsupportedFormat (format version other than 1, carried), kCorrupted
// (anything else, including trailing bytes and every check of
// build_nomenclature). Bounded: a forged count never reserves more than
// kSnapshotListReserveBytes of items ahead of real data. Thread-safe.
tavrel::Expected<Nomenclature, CcamSnapshotError> decode_nomenclature(
    std::span<const std::uint8_t> bytes);

// The decoding step alone (without build_nomenclature), for tests and tools.
tavrel::Expected<snapshot::Content, CcamSnapshotError> decode_snapshot_content(
    std::span<const std::uint8_t> bytes);

}  // namespace ccam
