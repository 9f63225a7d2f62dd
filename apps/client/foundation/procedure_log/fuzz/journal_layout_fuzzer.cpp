// Feeds arbitrary bytes, read as UTF-8, to the journal layout's decoder: the
// stored text may come from an older build or be damaged on the device. It
// must never crash, and whatever it decodes to must be a layout the encoder
// writes and the decoder reads back unchanged.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/foundation/procedure_log/journal_table_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace codec = tavrel::client::procedure_log::journal_layout_codec;
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto layout = codec::decode(text);
  const QString written = codec::encode(layout);
  if (!(codec::decode(written) == layout) || codec::encode(codec::decode(written)) != written) {
    std::abort();
  }
  return 0;
}
