#include "foundation/text/normalize_nfc.h"

#include <unicode/normalizer2.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <vector>

#include "crypto/wipe.h"

namespace tavrel::core::text {
namespace {

// A UTF-16 buffer that is zeroed before its memory goes back.
class WipedUnits {
 public:
  explicit WipedUnits(std::size_t size) : units_(size) {}
  ~WipedUnits() { wipe(); }
  WipedUnits(const WipedUnits&) = delete;
  WipedUnits& operator=(const WipedUnits&) = delete;
  UChar* data() { return units_.data(); }
  int32_t capacity() const { return static_cast<int32_t>(units_.size()); }
  void resize(std::size_t size) {
    wipe();
    units_ = std::vector<UChar>(size);
  }

 private:
  void wipe() {
    ::crypto::wipe({reinterpret_cast<std::uint8_t*>(units_.data()), units_.size() * sizeof(UChar)});
  }
  std::vector<UChar> units_;
};

[[noreturn]] void icu_failed() {
  // The normalizer's data is compiled into ICU; failing to load it is a
  // broken installation, not an input problem.
  std::abort();
}

}  // namespace

std::string normalize_nfc(std::string_view text) {
  if (text.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) icu_failed();

  // Every UTF-8 byte gives at most one UTF-16 unit.
  WipedUnits source(text.size());
  int32_t source_length = 0;
  u_strFromUTF8WithSub(source.data(), source.capacity(), &source_length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) icu_failed();

  // Composition after decomposition: at most three times the units.
  WipedUnits normal(static_cast<std::size_t>(source_length) * 3 + 16);
  int32_t normal_length = unorm2_normalize(nfc, source.data(), source_length, normal.data(),
                                           normal.capacity(), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    normal.resize(static_cast<std::size_t>(normal_length));
    normal_length = unorm2_normalize(nfc, source.data(), source_length, normal.data(),
                                     normal.capacity(), &status);
  }
  if (U_FAILURE(status)) icu_failed();

  // Each unit gives at most three bytes.
  std::string out(static_cast<std::size_t>(normal_length) * 3, '\0');
  int32_t out_length = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &out_length, normal.data(),
              normal_length, &status);
  if (U_FAILURE(status)) icu_failed();
  // Shrinking keeps the allocation: the bytes past the end are zeroed so
  // that a later wipe of the size alone leaves nothing behind.
  std::fill(out.begin() + out_length, out.end(), '\0');
  out.resize(static_cast<std::size_t>(out_length));
  return out;
}

}  // namespace tavrel::core::text
