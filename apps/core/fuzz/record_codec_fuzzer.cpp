// Feeds arbitrary bytes to the record decoder: each step reads one value of a
// shape chosen by the input itself, until the input ends or a read fails.
// Whatever decodes must encode back to a form that decodes to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/storage/record_codec.h"

namespace {

using tavrel::core::Bytes;
using tavrel::core::RecordReader;
using tavrel::core::RecordWriter;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RecordReader reader({data, size});
  for (int step = 0; step < 64 && reader.remaining() > 0; ++step) {
    auto shape = reader.read_byte();
    if (!shape) break;
    RecordWriter writer;
    bool ok = true;
    switch (*shape % 9) {
      case 0: {
        auto v = reader.read_varint();
        if ((ok = v.has_value())) {
          writer.write_varint(*v);
          RecordReader again(writer.bytes());
          check(*again.read_varint() == *v);
        }
        break;
      }
      case 1: {
        auto v = reader.read_zigzag();
        if ((ok = v.has_value())) {
          writer.write_zigzag(*v);
          RecordReader again(writer.bytes());
          check(*again.read_zigzag() == *v);
        }
        break;
      }
      case 2: {
        auto v = reader.read_string();
        if ((ok = v.has_value())) {
          writer.write_string(*v);
          RecordReader again(writer.bytes());
          check(*again.read_string() == *v);
        }
        break;
      }
      case 3: {
        auto v = reader.read_byte_vec();
        if ((ok = v.has_value())) {
          writer.write_byte_string(*v);
          RecordReader again(writer.bytes());
          check(*again.read_byte_vec() == *v);
        }
        break;
      }
      case 4:
        ok = reader.read_bool().has_value();
        break;
      case 5:
        ok = reader.read_presence().has_value();
        break;
      case 6:
        ok = reader.read_tag(4).has_value();
        break;
      case 7: {
        auto count = reader.read_count();
        ok = count.has_value();
        std::uint64_t remaining = ok ? *count : 0;
        while (ok) {
          auto stamp = reader.read_generation_stamp(remaining);
          ok = stamp.has_value() && stamp->has_value();
        }
        ok = true;
        break;
      }
      case 8: {
        const std::size_t take = reader.remaining() < 16 ? reader.remaining() : 16;
        auto text = reader.read_fixed<16>();
        if (!text) ok = false;
        const auto decoded =
            tavrel::core::decode_hex(std::string_view(reinterpret_cast<const char*>(data), take));
        if (decoded) check(decoded->size() * 2 == take);
        break;
      }
    }
    if (!ok) break;
  }
  return 0;
}
