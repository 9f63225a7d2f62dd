#pragma once

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/formatting/app_formats.h"

// What the acts picker offers for a query, as pure functions of the
// user's ranked acts, the current selection and the nomenclature's
// answer: the user's own acts first, then the nomenclature's acts that
// are not already the user's or selected, then a custom code. And the
// one-tap suggestions under the field.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::catalogs {

using bridge::CatalogItem;
using bridge::ReferenceAct;

enum class ActSource { own, reference, custom };

struct ActOption {
  // The item id for own acts, the code for nomenclature acts, empty for
  // the custom entry.
  QString value;
  QString label;
  QString code;
  QString note;
  QString price;
  QString group;
  ActSource source = ActSource::own;
  // The custom entry's trimmed query.
  QString typed;
  bool operator==(const ActOption&) const = default;
};

// At most this many own acts without a query, and with one.
inline constexpr std::size_t kOwnOptionsIdle = 8;
inline constexpr std::size_t kOwnOptionsSearching = 6;
inline constexpr quint32 kReferenceSearchLimit = 12;
inline constexpr std::size_t kSuggestionChips = 5;

// The own acts for `query` (trimmed by the caller): without a query those
// not yet selected, with one those selected at most once (noted "Déjà
// ajouté") whose display text matches.
std::vector<ActOption> ownActOptions(const std::vector<CatalogItem>& ranked,
                                     const std::vector<QString>& selected, const QString& query);

// Codes never offered from the nomenclature: those of the ranked acts and
// of the selected acts that `selectedItems` resolves (ids it cannot
// resolve are skipped).
QSet<QString> excludedCodes(const std::vector<CatalogItem>& ranked,
                            const std::vector<std::optional<CatalogItem>>& selectedItems);

std::vector<ActOption> referenceActOptions(const std::vector<ReferenceAct>& results,
                                           const QSet<QString>& excluded,
                                           const formatting::AppFormats& formats);

ActOption customActOption(const QString& query);

// A typed custom act: four letters and three digits are a code (upper-
// cased) with no label; anything else is a label without code.
struct CustomAct {
  std::optional<QString> code;
  QString label;
  bool operator==(const CustomAct&) const = default;
};
CustomAct customActOf(const QString& typed);

// The first ranked acts that some procedure uses and that are not
// selected, at most five.
std::vector<CatalogItem> suggestedActs(const std::vector<CatalogItem>& ranked,
                                       const std::vector<QString>& selected);

}  // namespace tavrel::client::catalogs
