// The one entry of the official CCAM archive import: one or more ZIP files
// given by their contents, assembled into a Nomenclature.
//
// Thread rules: runs on the caller's thread; no shared state, no locks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ccam/domain/nomenclature.h"
#include "ccam/ingest/archive_source.h"
#include "ccam/ingest/ingest_error.h"
#include "expected/expected.h"

namespace ccam::ingest {

// Imports the archive in `files` (borrowed for the call, in the caller's
// order). Fails with kTooLarge before opening anything when the files
// together exceed limits.max_input_bytes; then collects every file (nested
// ZIPs included) and assembles the nomenclature with `cutoff` as its history
// start. Returns the first IngestError met; nothing partial survives.
tavrel::Expected<Nomenclature, IngestError> ingest_archive(
    const std::vector<std::span<const std::uint8_t>>& files, const Date& cutoff,
    const ImportLimits& limits);

// 1 January of the year before `import_date` (`import_date` itself when that
// year cannot be represented): the cut-off the reference import passes.
Date import_cutoff(const Date& import_date);

}  // namespace ccam::ingest
