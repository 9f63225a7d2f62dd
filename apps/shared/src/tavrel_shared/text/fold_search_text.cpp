#include "tavrel_shared/text/fold_search_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tavrel::text {
namespace {

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool is_ascii_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// ASCII text has no marks and decomposes to itself: only case and spacing
// change, so most names fold without a trip through UTF-16.
std::string fold_ascii(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  bool pending_space = false;
  for (char c : text) {
    if (is_ascii_white_space(c)) {
      pending_space = !folded.empty();
      continue;
    }
    if (pending_space) folded.push_back(' ');
    pending_space = false;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    folded.push_back(c);
  }
  return folded;
}

// Appends the full lower-case mapping of `c`, taken alone so that no context
// rule (final sigma, language rules) applies.
void append_lower(icu::UnicodeString& out, UChar32 c) {
  if (c < 0x80) {
    out.append(static_cast<UChar32>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    return;
  }
  UChar source[U16_MAX_LENGTH];
  int32_t source_length = 0;
  U16_APPEND_UNSAFE(source, source_length, c);
  UChar lowered[16];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = u_strToLower(lowered, 16, source, source_length, "", &status);
  if (U_FAILURE(status) || length > 16) {
    out.append(c);  // no full mapping is this long; keep the character
    return;
  }
  out.append(lowered, length);
}

// Bytes of UTF-8 decomposed at a time. Decomposition maps each character on
// its own (only the order of marks depends on neighbours, and marks are
// dropped), so cutting between characters changes nothing, and it keeps ICU's
// 32-bit lengths safe for any input size.
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

// The end of the next chunk of `text` from `at`: at most kChunkBytes on, moved
// back to the start of a UTF-8 sequence.
std::size_t chunk_end(std::string_view text, std::size_t at) {
  if (text.size() - at <= kChunkBytes) return text.size();
  std::size_t end = at + kChunkBytes;
  // A sequence is at most 4 bytes; invalid runs longer than that are cut
  // anywhere, each of their bytes folding to U+FFFD either way.
  for (int back = 0; back < 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back) {
    --end;
  }
  return end;
}

}  // namespace

std::string fold_search_text(std::string_view text) {
  if (is_ascii(text)) return fold_ascii(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  std::string out;
  bool pending_space = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = chunk_end(text, at);
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data() + at, static_cast<int32_t>(end - at)));
    at = end;
    icu::UnicodeString decomposed;
    UErrorCode chunk_status = status;
    if (U_SUCCESS(chunk_status)) nfd->normalize(source, decomposed, chunk_status);
    // ICU's built-in decomposition data cannot fail to load; should it,
    // folding goes on over the text as given rather than losing it.
    if (U_FAILURE(chunk_status)) decomposed = source;
    icu::UnicodeString folded;
    for (int32_t i = 0; i < decomposed.length();) {
      const UChar32 c = decomposed.char32At(i);
      i += U16_LENGTH(c);
      if ((U_GET_GC_MASK(c) & U_GC_M_MASK) != 0) continue;
      if (u_isUWhiteSpace(c)) {
        pending_space = !folded.isEmpty() || !out.empty();
        continue;
      }
      if (pending_space) folded.append(static_cast<UChar>(u' '));
      pending_space = false;
      append_lower(folded, c);
    }
    folded.toUTF8String(out);  // appends
  }
  return out;
}

}  // namespace tavrel::text
