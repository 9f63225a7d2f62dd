// The reply reader's own forms: texts decode to what Qt makes of the same
// UTF-8 (long ASCII runs, every sequence length and its boundaries), a
// malformed text fails at its offset wherever it sits in a run, and a read
// past the end fails once with every later read giving zero.
#include "client/foundation/bridge/reply_reader.h"

#include <gtest/gtest.h>

#include <QString>
#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "client/foundation/bridge/bridge_texts.h"

namespace tavrel::client::bridge {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A reply holding one u32 marker, then `text` in the wire's text form.
std::vector<uint8_t> replyWithText(const std::string& text) {
  std::vector<uint8_t> bytes = {0x2a, 0, 0, 0};
  const auto length = static_cast<uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

void expectDecodesAsQt(const std::string& text) {
  const std::vector<uint8_t> bytes = replyWithText(text);
  ReplyReader reader(bytes);
  EXPECT_EQ(reader.readU32(), 0x2au);
  const QString decoded = reader.readText();
  ASSERT_FALSE(reader.failed()) << text << ": " << reader.failure()->toStdString();
  const QString expected = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  EXPECT_EQ(decoded, expected) << text;
  EXPECT_EQ(decoded.size(), expected.size()) << text;
  EXPECT_EQ(reader.remaining(), 0u);
}

TEST(ReplyReaderText, ValidTextsDecodeAsQtDoes) {
  const char32_t boundaries[] = {0x01,    0x7F,    0x80,    0x7FF,    0x800,
                                 0xD7FF,  0xE000,  0xFEFF,  0xFFFD,   0xFFFF,
                                 0x10000, 0x1D11E, 0xFFFFF, 0x100000, 0x10FFFF};
  // Each boundary character alone, after and before ASCII runs of every
  // length around the eight-byte steps, and between two runs.
  for (const char32_t c : boundaries) {
    for (std::size_t run = 0; run <= 17; ++run) {
      const std::string ascii(run, 'k');
      expectDecodesAsQt(ascii + utf8Of(c));
      expectDecodesAsQt(utf8Of(c) + ascii);
      expectDecodesAsQt(ascii + utf8Of(c) + ascii + "!");
    }
  }
  expectDecodesAsQt("");
  expectDecodesAsQt(std::string(1000, 'x'));
  // A byte order mark that opens the text is dropped, as Qt drops it; a
  // second one is kept.
  expectDecodesAsQt(std::string(kByteOrderMark) + "after a byte order mark");
  expectDecodesAsQt(std::string(kByteOrderMark));
  expectDecodesAsQt(std::string(kByteOrderMark) + std::string(kByteOrderMark) + "two");
  expectDecodesAsQt(
      "Opération du genou « droit » à 9\xE2\x80\xAF"
      "h");

  // Random mixes of all four lengths, differential against Qt.
  std::mt19937_64 rng(26);
  const char32_t pool[] = {'a', ' ', 0xE9, 0x20AC, 0x202F, 0x1F600, 0x10FFFF, 0x7F, 0x80};
  for (int i = 0; i < 500; ++i) {
    std::string text;
    for (std::uint64_t n = rng() % 40; n > 0; --n) {
      // Mostly ASCII, as real texts are, so runs of all lengths appear.
      text += rng() % 4 != 0 ? std::string(1, static_cast<char>('a' + rng() % 26))
                             : utf8Of(pool[rng() % std::size(pool)]);
    }
    expectDecodesAsQt(text);
  }
}

TEST(ReplyReaderText, MalformedTextsFailAtTheirOffset) {
  const char* const malformed[] = {
      "\x80",      // a continuation byte alone
      "\xC0\x80",  // overlong forms
      "\xC1\xBF",
      "\xE0\x80\xAF",
      "\xF0\x80\x80\xAF",
      "\xED\xA0\x80",  // a surrogate
      "\xED\xBF\xBF",
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xF5\x80\x80\x80",
      "\xFF",
      "\xE2\x28\xA1",  // a continuation missing
      "\xE2\x82",      // cut at the end of the text
      "\xF0\x9F\x98",
  };
  for (const char* bad : malformed) {
    for (std::size_t run : {0, 1, 7, 8, 9, 16}) {
      SCOPED_TRACE(testing::Message()
                   << "run " << run << ", bytes " << QByteArray(bad).toHex().toStdString());
      const std::string text = std::string(run, 'a') + bad;
      std::vector<uint8_t> bytes = replyWithText(text);
      bytes.push_back(7);  // a byte after the text, never read
      ReplyReader reader(bytes);
      reader.readU32();
      EXPECT_EQ(reader.readText(), QString());
      ASSERT_TRUE(reader.failed());
      // The offset is that of the text's first byte, after its length.
      EXPECT_EQ(*reader.failure(), texts::malformedText(8));
      EXPECT_EQ(reader.readU8(), 0u);
      EXPECT_EQ(*reader.failure(), texts::malformedText(8));
    }
  }
}

TEST(ReplyReaderScalars, ReadsPastTheEndFailOnceAndGiveZero) {
  struct Case {
    const char* name;
    std::size_t size;
    uint64_t (*read)(ReplyReader&);
  };
  const Case cases[] = {
      {"u8", 1, [](ReplyReader& r) -> uint64_t { return r.readU8(); }},
      {"u16", 2, [](ReplyReader& r) -> uint64_t { return r.readU16(); }},
      {"u32", 4, [](ReplyReader& r) -> uint64_t { return r.readU32(); }},
      {"i32", 4, [](ReplyReader& r) -> uint64_t { return static_cast<uint64_t>(r.readI32()); }},
      {"i64", 8, [](ReplyReader& r) -> uint64_t { return static_cast<uint64_t>(r.readI64()); }},
      {"f64", 8, [](ReplyReader& r) { return std::bit_cast<uint64_t>(r.readF64()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exactly enough bytes: read little-endian, nothing left.
    std::vector<uint8_t> exact(c.size, 0);
    exact[0] = 3;
    ReplyReader whole(exact);
    EXPECT_EQ(c.read(whole), 3u);
    EXPECT_FALSE(whole.failed());
    EXPECT_EQ(whole.remaining(), 0u);
    // One byte short, after a byte read: the failure names that offset, and
    // a later read that would fit changes nothing.
    std::vector<uint8_t> shortBytes(c.size, 0xff);
    ReplyReader reader(shortBytes);
    EXPECT_EQ(reader.readU8(), 0xffu);
    EXPECT_EQ(c.read(reader), 0u);
    ASSERT_TRUE(reader.failed());
    EXPECT_EQ(*reader.failure(), texts::readPastEnd(1, c.size, c.size));
    if (c.size > 1) {
      EXPECT_EQ(reader.readU8(), 0u);
      EXPECT_EQ(*reader.failure(), texts::readPastEnd(1, c.size, c.size));
    }
  }
  const double three = 3;
  std::vector<uint8_t> f64(sizeof three);
  std::memcpy(f64.data(), &three, sizeof three);
  ReplyReader doubles(f64);
  EXPECT_EQ(doubles.readF64(), 3.0);
  // A negative count fails; what follows it is not read.
  const std::vector<uint8_t> negative = {0xfe, 0xff, 0xff, 0xff, 1};
  ReplyReader reader(negative);
  EXPECT_EQ(reader.readCount(), 0);
  EXPECT_EQ(*reader.failure(), texts::negativeLength(-2));
  EXPECT_EQ(reader.readU8(), 0u);
}

}  // namespace
}  // namespace tavrel::client::bridge
