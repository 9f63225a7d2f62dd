#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "client/foundation/bridge/client_records.h"

// Cross filters as the view holds them (a map of their set fields, handed
// back on a click) and as their chips read them.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::procedure_log::analytics {

QVariantMap filterToVariant(const bridge::CrossFilter& filter);
// None when `value` is not a map made by filterToVariant.
std::optional<bridge::CrossFilter> filterFromVariant(const QVariant& value);
// "Laboratoire : X", with a narrow no-break space before the colon.
QString filterChipLabel(const bridge::CrossFilter& filter);

}  // namespace tavrel::client::procedure_log::analytics
