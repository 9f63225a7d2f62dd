// The grapheme difference: the splices rebuild the target, never cut a
// grapheme cluster, and insert plus delete the fewest clusters.
#include "crdt/text_update.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace crdt {
namespace {

// Code point offsets of a UTF-8 text: the byte index of code point i.
std::size_t byte_at(const std::string& s, std::size_t cp) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < cp && i < s.size(); ++n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

std::string apply_splices(std::string text, const std::vector<TextSplice>& splices) {
  for (const auto& s : splices) {
    const std::size_t from = byte_at(text, s.pos);
    const std::size_t to = from + (byte_at(text.substr(from), s.del));
    text.replace(from, to - from, s.insert);
  }
  return text;
}

struct Row {
  const char* name;
  std::string before;
  std::string after;
  std::vector<TextSplice> expected;
};

TEST(GraphemeDiff, TableOfClusterKinds) {
  const std::string e_acute = "e\xCC\x81";  // e + U+0301
  const std::string family =
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  const std::string family_boy =
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA6";
  const std::string gb = "\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7";
  const std::string fr = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
  const std::string thumbs_tone = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  const std::vector<Row> rows = {
      {"equal", "abc", "abc", {}},
      {"from empty", "", "ab", {{0, 0, "ab"}}},
      {"to empty", "ab" + fr, "", {{0, 4, ""}}},
      // The accent joins the e: the whole cluster is replaced, not one mark added.
      {"combining accent added", "cafe", "caf" + e_acute, {{3, 1, e_acute}}},
      {"combining accent removed", "caf" + e_acute + "s", "cafes", {{3, 2, "e"}}},
      {"zwj sequence member changed",
       "a" + family + "b",
       "a" + family_boy + "b",
       {{1, 5, family_boy}}},
      {"skin tone added", "\xF0\x9F\x91\x8D!", thumbs_tone + "!", {{0, 1, thumbs_tone}}},
      // Regional indicators pair up: GB FR minus GB is one cluster deleted.
      {"flag removed", gb + fr, fr, {{0, 2, ""}}},
      {"flag inserted between flags", gb + fr, gb + gb + fr, {{2, 0, gb}}},
      {"crlf to lf", "a\r\nb", "a\nb", {{1, 2, "\n"}}},
      {"lf to crlf", "a\nb", "a\r\nb", {{1, 1, "\r\n"}}},
      {"two separate edits", "hello world", "jello worle", {{0, 1, "j"}, {10, 1, "e"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto splices = grapheme_diff(row.before, row.after);
    ASSERT_TRUE(splices.has_value());
    EXPECT_EQ(*splices, row.expected);
    EXPECT_EQ(apply_splices(row.before, *splices), row.after);
  }
}

TEST(GraphemeDiff, OneChangedClusterInALongTextIsOneSplice) {
  std::string before;
  for (int i = 0; i < 20000; ++i) before += static_cast<char>('a' + i % 26);
  std::string after = before;
  after.replace(10000, 1, "\xC3\xA9");  // one letter becomes é (one code point)
  auto splices = grapheme_diff(before, after);
  ASSERT_TRUE(splices.has_value());
  ASSERT_EQ(splices->size(), 1u);
  EXPECT_EQ((*splices)[0], (TextSplice{10000, 1, "\xC3\xA9"}));
}

TEST(GraphemeDiff, RefusesInvalidUtf8) {
  EXPECT_EQ(grapheme_diff("ab", "a\xC3").error(), CrdtError::kBadUtf8);
  EXPECT_EQ(grapheme_diff("\xED\xA0\x80", "a").error(), CrdtError::kBadUtf8);  // surrogate
}

// Random edits over clusters of several kinds: the splices must land on
// cluster boundaries, rebuild the target, and touch exactly as many
// clusters as the shortest edit script (from a longest common subsequence).
TEST(GraphemeDiff, RandomEditsAreMinimalAndClusterAligned) {
  // Longest tokens first so that a greedy parse recovers the tokens.
  const std::vector<std::string> tokens = {"e\xCC\x81",
                                           "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                                           "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",
                                           "\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7",
                                           "\r\n",
                                           "\xF0\x9F\x91\x8D",
                                           "e",
                                           "a",
                                           "b",
                                           "\n"};
  auto cps = [](const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  auto parse = [&](const std::string& s) {
    std::vector<int> out;
    for (std::size_t i = 0; i < s.size();) {
      bool matched = false;
      for (std::size_t t = 0; t < tokens.size() && !matched; ++t) {
        if (s.compare(i, tokens[t].size(), tokens[t]) == 0) {
          out.push_back(static_cast<int>(t));
          i += tokens[t].size();
          matched = true;
        }
      }
      if (!matched) ADD_FAILURE() << "unparsable insert";
      if (!matched) break;
    }
    return out;
  };
  std::mt19937 rng(7);
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<int> a(rng() % 12), b;
    for (auto& t : a) t = static_cast<int>(rng() % tokens.size());
    b = a;
    for (int e = static_cast<int>(rng() % 5); e > 0; --e) {
      if (!b.empty() && rng() % 2) {
        b.erase(b.begin() + static_cast<long>(rng() % b.size()));
      } else {
        b.insert(b.begin() + static_cast<long>(rng() % (b.size() + 1)),
                 static_cast<int>(rng() % tokens.size()));
      }
    }
    std::string before, after;
    for (int t : a) before += tokens[static_cast<std::size_t>(t)];
    for (int t : b) after += tokens[static_cast<std::size_t>(t)];
    // Regional indicators pair across tokens and CR LF joins: keep the
    // token model exact by skipping sequences where tokens would merge.
    auto merges = [&](const std::vector<int>& v) {
      std::string s;
      for (int t : v) s += tokens[static_cast<std::size_t>(t)];
      return parse(s) != v;
    };
    if (merges(a) || merges(b)) continue;

    auto splices = grapheme_diff(before, after);
    ASSERT_TRUE(splices.has_value());
    std::vector<int> model = a;
    std::size_t touched = 0;
    for (const auto& s : *splices) {
      std::size_t idx = 0, cp = 0;
      while (cp < s.pos) cp += cps(tokens[static_cast<std::size_t>(model[idx++])]);
      ASSERT_EQ(cp, s.pos) << "splice starts inside a cluster";
      std::size_t removed = 0;
      while (removed < s.del) {
        removed += cps(tokens[static_cast<std::size_t>(model[idx])]);
        model.erase(model.begin() + static_cast<long>(idx));
        ++touched;
      }
      ASSERT_EQ(removed, s.del) << "splice ends inside a cluster";
      const auto inserted = parse(s.insert);
      model.insert(model.begin() + static_cast<long>(idx), inserted.begin(), inserted.end());
      touched += inserted.size();
    }
    ASSERT_EQ(model, b);
    ++checked;
    std::vector<std::vector<std::size_t>> lcs(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = a.size(); i-- > 0;) {
      for (std::size_t j = b.size(); j-- > 0;) {
        lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
      }
    }
    EXPECT_EQ(touched, a.size() + b.size() - 2 * lcs[0][0]);
  }
  EXPECT_GT(checked, 200);
}

}  // namespace
}  // namespace crdt
