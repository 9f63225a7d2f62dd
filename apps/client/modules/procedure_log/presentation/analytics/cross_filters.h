#pragma once

#include <vector>

#include "client/foundation/bridge/client_records.h"

// The dashboard's active cross filters as a list: at most one filter per
// dimension when filled by `toggled`, compared by what they select (the
// label, kept only for the chips, is ignored).
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::procedure_log::analytics {

using Filters = std::vector<bridge::CrossFilter>;

// Same dimension, same identifier (both absent counts as equal) and the
// same enumerated values.
bool sameSelection(const bridge::CrossFilter& a, const bridge::CrossFilter& b);

// The list after a click on `filter`: the first filter of its dimension is
// taken out; `filter` is then appended unless it was that same selection.
Filters toggled(const Filters& filters, const bridge::CrossFilter& filter);
// The list without any filter of the same selection as `filter`.
Filters removed(const Filters& filters, const bridge::CrossFilter& filter);
bool contains(const Filters& filters, const bridge::CrossFilter& filter);

// A filter of `dimension` selecting `id` (none: where nothing is recorded).
bridge::CrossFilter idFilter(bridge::FilterDimension dimension, std::optional<QString> id,
                             std::optional<QString> label);

}  // namespace tavrel::client::procedure_log::analytics
