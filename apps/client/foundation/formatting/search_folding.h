#pragma once

// Accent- and case-free comparison of a typed query with a text, as every
// search box of the interface does it: both sides are lower-cased and the
// accented Latin letters of French are folded to their base letters, then
// each whitespace-separated term of the query must occur in the text.
//
// Pure functions and a value type; callable from any thread.

#include <QString>
#include <QStringList>

namespace tavrel::formatting {

// The folded form of `text`: Unicode lower-casing, then each UTF-16 unit of
// the folding table replaced by its base letter(s) ("œ" by "oe"); every other
// unit is kept ("ß", digits, punctuation, surrogate halves).
QString foldForSearch(const QString& text);

// A query split once into its folded terms, to test many texts against it.
class SearchQuery {
 public:
  explicit SearchQuery(const QString& query);

  // True when every term occurs in the folded `text`; a query without terms
  // (empty or blank) matches every text.
  bool matches(const QString& text) const;
  // The same for a text already folded with foldForSearch.
  bool matchesFolded(const QString& folded) const;

  const QStringList& terms() const { return terms_; }

 private:
  QStringList terms_;
};

// Whether `text` satisfies `query` (see SearchQuery::matches).
bool matchesSearch(const QString& text, const QString& query);

}  // namespace tavrel::formatting
