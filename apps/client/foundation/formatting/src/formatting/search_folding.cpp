/*
 * Reduces texts and queries to the same accent-free lower-case form, so that matching becomes a
 * plain substring search. SearchQuery folds and splits the query once, then folds each text given
 * to matches; matchesFolded skips that step and relies on the caller having done it.
 */
#include "formatting/search_folding.h"

#include <QRegularExpression>

namespace tavrel::formatting {
namespace {

// Replacement of one lower-case unit between U+00E0 and U+0153, or nullptr
// when the unit is kept as it is.
const char* foldedLetter(char16_t unit) {
  switch (unit) {
    case u'à':
    case u'á':
    case u'â':
    case u'ã':
    case u'ä':
    case u'å':
      return "a";
    case u'æ':
      return "ae";
    case u'ç':
      return "c";
    case u'è':
    case u'é':
    case u'ê':
    case u'ë':
      return "e";
    case u'ì':
    case u'í':
    case u'î':
    case u'ï':
      return "i";
    case u'ñ':
      return "n";
    case u'ò':
    case u'ó':
    case u'ô':
    case u'õ':
    case u'ö':
    case u'ø':
      return "o";
    case u'œ':
      return "oe";
    case u'ù':
    case u'ú':
    case u'û':
    case u'ü':
      return "u";
    case u'ý':
    case u'ÿ':
      return "y";
    default:
      return nullptr;
  }
}

}  // namespace

QString foldForSearch(const QString& text) {
  // Lower-casing comes first because the table lists lower-case letters only: "É" must become "é"
  // before it can become "e".
  const QString lower = text.toLower();
  QString out;
  // A ligature grows by one unit; the spare four avoid a reallocation in usual texts and are no
  // limit.
  out.reserve(lower.size() + 4);
  for (const QChar c : lower) {
    const char16_t unit = c.unicode();
    const char* folded = unit >= 0xE0 && unit <= 0x153 ? foldedLetter(unit) : nullptr;
    if (folded == nullptr) {
      out.append(c);
    } else {
      out.append(QLatin1StringView(folded));
    }
  }
  return out;
}

SearchQuery::SearchQuery(const QString& query) {
  // \s must also split at U+00A0 and U+202F, which it does only with the
  // Unicode properties on.
  static const QRegularExpression kWhitespace(QStringLiteral("\\s+"),
                                              QRegularExpression::UseUnicodePropertiesOption);
  // Blanks at either end would otherwise leave empty terms.
  terms_ = foldForSearch(query).split(kWhitespace, Qt::SkipEmptyParts);
}

bool SearchQuery::matches(const QString& text) const {
  if (terms_.isEmpty()) return true;
  return matchesFolded(foldForSearch(text));
}

bool SearchQuery::matchesFolded(const QString& folded) const {
  // Terms are looked up independently, so their order is free and two of them may match
  // overlapping parts of the text.
  for (const QString& term : terms_) {
    if (!folded.contains(term)) return false;
  }
  return true;
}

bool matchesSearch(const QString& text, const QString& query) {
  return SearchQuery(query).matches(text);
}

}  // namespace tavrel::formatting
