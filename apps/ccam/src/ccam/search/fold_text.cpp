/*
 * Turns UTF-8 text into an accent-free lower-case key and cuts that key into tokens. Plain ASCII
 * takes a short path; other text is decomposed and then walked one code point at a time, dropping
 * marks, spelling out two ligatures and lower-casing the rest. Tokenizing folds first, so the stop
 * words are compared with folded text and must themselves be listed in folded form. The set of
 * characters with a special lower-case mapping is built on first use and then only read.
 */
#include "ccam/search/fold_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace ccam {
namespace {

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A code point that UTF-8 cannot encode, such as a lone surrogate, sets the error flag and adds
// nothing to the output.
void append_utf8(std::string& out, UChar32 c) {
  char buffer[U8_MAX_LENGTH];
  std::int32_t length = 0;
  UBool error = false;
  U8_APPEND(buffer, length, U8_MAX_LENGTH, c, error);
  if (!error) out.append(buffer, static_cast<std::size_t>(length));
}

bool is_mark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// The characters whose full lower-case mapping is not their simple one
// (U+0130 in current Unicode data), found once from ICU's own data so that
// the common case can use the fast simple mapping.
const icu::UnicodeSet& special_lower_case() {
  // The initialization of a local static runs once even when several threads arrive together. The
  // set is not deleted, so it stays readable while the process exits.
  static const icu::UnicodeSet* set = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet changes(icu::UnicodeString(u"[:Changes_When_Lowercased:]"), status);
    auto* special = new icu::UnicodeSet();
    // The empty set sends every character through the simple mapping, so folding still works.
    if (U_FAILURE(status)) return special;
    for (std::int32_t r = 0; r < changes.getRangeCount(); ++r) {
      for (UChar32 c = changes.getRangeStart(r); c <= changes.getRangeEnd(r); ++c) {
        UChar source[2];
        std::int32_t length = 0;
        U16_APPEND_UNSAFE(source, length, c);
        UChar lower[8];
        UErrorCode lower_status = U_ZERO_ERROR;
        const std::int32_t n = u_strToLower(lower, 8, source, length, "", &lower_status);
        UChar32 first = 0;
        std::int32_t i = 0;
        if (n > 0 && U_SUCCESS(lower_status)) U16_NEXT(lower, i, n, first);
        // A character is special unless its mapping is exactly one code point equal to the simple
        // one. U+0130 maps to i followed by U+0307: after the first code point i is 1 while n is
        // 2, so it is added.
        if (U_FAILURE(lower_status) || i != n || first != u_tolower(c)) special->add(c);
      }
    }
    // A frozen set can no longer change, which lets threads read it at the same time.
    special->freeze();
    return special;
  }();
  return *set;
}

// The full lower-case mapping of one character, without the context that
// the string algorithm would use (final sigma): the folding maps every
// character on its own.
void append_lower(std::string& out, UChar32 c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
    return;
  }
  if (!special_lower_case().contains(c)) {
    append_utf8(out, u_tolower(c));
    return;
  }
  UChar source[2];
  std::int32_t source_length = 0;
  U16_APPEND_UNSAFE(source, source_length, c);
  UChar lower[8];
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t n = u_strToLower(lower, 8, source, source_length, "", &status);
  // When the full mapping fails or does not fit the buffer, the simple mapping stands in for it,
  // so the character is not lost.
  if (U_FAILURE(status) || n > 8) {
    append_utf8(out, u_tolower(c));
    return;
  }
  for (std::int32_t i = 0; i < n;) {
    UChar32 m;
    U16_NEXT(lower, i, n, m);
    append_utf8(out, m);
  }
}

const icu::Normalizer2& nfd() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* instance = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || instance == nullptr) {
    // The NFD data is part of ICU's common library; without it nothing
    // can fold, which is a broken installation, not bad input.
    std::fprintf(stderr, "ICU NFD data is available\n");
    std::abort();
  }
  return *instance;
}

// Numbers of all kinds count, so a superscript two belongs to a token as well as a plain digit. An
// apostrophe does not: "l'os" splits into "l" and "os".
bool is_token_char(UChar32 c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  }
  return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
}

constexpr std::array<std::string_view, 24> kStopwords = {
    "a",  "d",   "l",   "au",  "ce",  "de",  "du",  "en",  "et",   "la",   "le",   "ou",
    "un", "aux", "ces", "des", "les", "par", "sur", "une", "avec", "dans", "pour", "sans"};

}  // namespace

std::string fold_text(std::string_view text) {
  if (is_ascii(text)) {
    // ASCII is its own decomposition, has no marks, ligatures or curly
    // quotes: only the case changes.
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return out;
  }
  icu::UnicodeString source = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString decomposed = nfd().normalize(source, status);
  // Without the decomposition accented letters keep their accents, but case, ligatures and quotes
  // are still folded.
  if (U_FAILURE(status)) decomposed = source;

  std::string out;
  out.reserve(text.size());
  const std::int32_t length = decomposed.length();
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = decomposed.char32At(i);
    // The step comes before the mark test, whose continue would otherwise repeat the same
    // character forever. It is 2 for characters outside the basic plane.
    i += U16_LENGTH(c);
    // The decomposition has split "é" into "e" and U+0301; skipping the mark leaves the bare
    // letter.
    if (is_mark(c)) continue;
    switch (c) {
      // These ligatures have no canonical decomposition, so they reach this point whole and need
      // their own cases.
      case 0x00C6:
      case 0x00E6:
        out += "ae";
        break;
      case 0x0152:
      case 0x0153:
        out += "oe";
        break;
      case 0x2018:
      case 0x2019:
        out.push_back('\'');
        break;
      default:
        append_lower(out, c);
    }
  }
  return out;
}

bool is_stopword(std::string_view token) {
  // No stop word is longer than four bytes, so longer tokens skip the list.
  if (token.empty() || token.size() > 4) return false;
  return std::find(kStopwords.begin(), kStopwords.end(), token) != kStopwords.end();
}

std::vector<std::string> tokenize(std::string_view text) {
  const std::string folded = fold_text(text);
  std::vector<std::string> tokens;
  const char* s = folded.data();
  const std::int32_t length = static_cast<std::int32_t>(folded.size());
  std::int32_t start = -1;
  for (std::int32_t i = 0; i < length;) {
    // U8_NEXT moves i past the character, so its first byte is remembered for the start or the end
    // of a run.
    const std::int32_t here = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // U8_NEXT gives a negative value for an ill-formed sequence, which therefore ends a token.
    const bool inside = c >= 0 && is_token_char(c);
    if (inside && start < 0) start = here;
    if (!inside && start >= 0) {
      tokens.emplace_back(s + start, static_cast<std::size_t>(here - start));
      start = -1;
    }
  }
  // A run that reaches the end of the text has no separator after it to close it.
  if (start >= 0) tokens.emplace_back(s + start, static_cast<std::size_t>(length - start));

  std::vector<std::string> kept;
  kept.reserve(tokens.size());
  for (const std::string& t : tokens)
    if (!is_stopword(t)) kept.push_back(t);
  // "fracture de la jambe" gives "fracture" and "jambe", while "sur la" keeps both words, so that
  // such a query still has something to look up.
  if (kept.empty()) return tokens;
  return kept;
}

}  // namespace ccam
