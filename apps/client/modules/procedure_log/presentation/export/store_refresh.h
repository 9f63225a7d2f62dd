#pragma once

#include <QFuture>
#include <functional>
#include <vector>

// The shared stores a screen reloads after it changed the logbook (the
// catalogs, the billing profile): each refresh completes once its store
// holds the new data, and swallows its own failures.
//
// Thread rules: the application's thread only.
namespace tavrel::client::data_page {

using StoreRefresh = std::function<QFuture<void>()>;
using StoreRefreshes = std::vector<StoreRefresh>;

// Starts every refresh at once; completes when all have.
QFuture<void> refreshAll(const StoreRefreshes& refreshes);

}  // namespace tavrel::client::data_page
