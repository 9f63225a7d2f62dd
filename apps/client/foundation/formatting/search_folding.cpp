#include "client/foundation/formatting/search_folding.h"

#include <QRegularExpression>
#include <array>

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

// Whether every unit of `text` lies where the simple lower-case mapping of
// one unit is the whole Unicode mapping: below U+0180 (Latin-1 and Latin
// Extended-A, œ included) except U+0130, whose lower case is two units.
bool simplyLowered(const QString& text) {
  for (const QChar c : text) {
    const char16_t unit = c.unicode();
    if (unit >= 0x180 || unit == 0x130) return false;
  }
  return true;
}

void appendFolded(QString& out, char16_t lowered) {
  const char* folded = lowered >= 0xE0 && lowered <= 0x153 ? foldedLetter(lowered) : nullptr;
  if (folded == nullptr) {
    out.append(QChar(lowered));
  } else {
    out.append(QLatin1StringView(folded));
  }
}

// Folds `text` into `out`, which is emptied first (its capacity is kept).
void foldInto(const QString& text, QString& out) {
  out.clear();
  out.reserve(text.size() + 4);
  if (simplyLowered(text)) {
    // One pass through a table, without the intermediate lower-cased copy:
    // most texts of the interface are French and take this path.
    struct Folded {
      char16_t first;
      char16_t second;  // 0 when the unit folds to one letter
    };
    static const auto kTable = [] {
      std::array<Folded, 0x180> table{};
      for (char16_t unit = 0; unit < 0x180; ++unit) {
        QString one;
        appendFolded(one, static_cast<char16_t>(QChar::toLower(static_cast<char32_t>(unit))));
        table[unit] = {one[0].unicode(), one.size() > 1 ? one[1].unicode() : char16_t(0)};
      }
      return table;
    }();
    for (const QChar c : text) {
      const Folded& f = kTable[c.unicode()];
      out.append(QChar(f.first));
      if (f.second != 0) out.append(QChar(f.second));
    }
    return;
  }
  for (const QChar c : text.toLower()) appendFolded(out, c.unicode());
}

}  // namespace

QString foldForSearch(const QString& text) {
  QString out;
  foldInto(text, out);
  return out;
}

SearchQuery::SearchQuery(const QString& query) {
  // \s must also split at U+00A0 and U+202F, which it does only with the
  // Unicode properties on.
  static const QRegularExpression kWhitespace(QStringLiteral("\\s+"),
                                              QRegularExpression::UseUnicodePropertiesOption);
  terms_ = foldForSearch(query).split(kWhitespace, Qt::SkipEmptyParts);
}

bool SearchQuery::matches(const QString& text) const {
  if (terms_.isEmpty()) return true;
  // One buffer per thread, so that filtering a list allocates nothing per
  // line once the buffer has grown.
  thread_local QString folded;
  foldInto(text, folded);
  return matchesFolded(folded);
}

bool SearchQuery::matchesFolded(const QString& folded) const {
  for (const QString& term : terms_) {
    if (!folded.contains(term)) return false;
  }
  return true;
}

bool matchesSearch(const QString& text, const QString& query) {
  // A list is filtered by calling this once per line with the same query:
  // the query's terms are kept per thread between calls.
  thread_local QString lastQuery;
  thread_local SearchQuery lastTerms{QString()};
  if (query != lastQuery) {
    lastTerms = SearchQuery(query);
    lastQuery = query;
  }
  return lastTerms.matches(text);
}

}  // namespace tavrel::formatting
