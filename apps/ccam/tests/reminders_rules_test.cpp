#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccam/reminders/reminder_rules.h"
#include "rules_fixture.h"

namespace ccam {
namespace {

using namespace fixture;
using Kind = ReminderRulesError::Kind;

std::string rule(const std::string& id, const std::string& body) {
  return "[[reminders]]\nid = \"" + id + "\"\n" + body + "\n";
}

TEST(LoadReminderRules, EmbeddedTextGivesTheShippedRule) {
  auto rules = load_reminder_rules();
  ASSERT_TRUE(rules.has_value()) << rules.error().diagnostic();
  ASSERT_EQ(rules->size(), 1u);
  const ReminderRule& r = (*rules)[0];
  EXPECT_EQ(r.id, "surgery-supplements");
  EXPECT_FALSE(r.when.has_value());
  EXPECT_TRUE(r.suggest.codes.empty());
  EXPECT_EQ(r.suggest.chapters, std::vector<std::string>{"19.02.03"});
  EXPECT_EQ(r.except, (std::vector<ActCode>{ac("YYYY603"), ac("YYYY740"), ac("YYYY285")}));
}

TEST(ParseReminderRules, ReadsRulesInFileOrder) {
  const std::string text =
      "# comment\n" +
      rule("b",
           "when = { codes = [\" aaaa001 \", \"AAAA001\"] }\nsuggest = { chapters = [\"19\"] }") +
      rule("a",
           "except = [\"yyyy603\"]\n[reminders.suggest]\ncodes = [\"BBBB001\"]\n"
           "chapters = [\"19.02.03.01\"]") +
      rule("", "suggest.codes = [\"CCCC001\"]  # dotted keys are a sub-table");
  auto rules = parse_reminder_rules(text);
  ASSERT_TRUE(rules.has_value()) << rules.error().diagnostic();
  ASSERT_EQ(rules->size(), 3u);
  EXPECT_EQ((*rules)[0].id, "b");
  ASSERT_TRUE((*rules)[0].when.has_value());
  EXPECT_EQ((*rules)[0].when->codes, (std::vector<ActCode>{ac("AAAA001"), ac("AAAA001")}));
  EXPECT_EQ((*rules)[1].id, "a");
  EXPECT_EQ((*rules)[1].suggest.codes, std::vector<ActCode>{ac("BBBB001")});
  EXPECT_EQ((*rules)[1].suggest.chapters, std::vector<std::string>{"19.02.03.01"});
  EXPECT_EQ((*rules)[1].except, std::vector<ActCode>{ac("YYYY603")});
  EXPECT_EQ((*rules)[2].id, "");

  for (const char* empty : {"", "# nothing\n", "reminders = []\n"}) {
    auto none = parse_reminder_rules(empty);
    ASSERT_TRUE(none.has_value()) << empty;
    EXPECT_TRUE(none->empty());
  }
}

TEST(ParseReminderRules, RefusesWithTheFirstError) {
  struct Case {
    const char* name;
    std::string text;
    Kind kind;
    std::string diagnostic;  // empty: only the kind is checked (reader messages)
  };
  const std::string ok = "suggest = { codes = [\"AAAA001\"] }";
  const std::vector<Case> cases = {
      {"empty inline when", rule("r1", "when = {}\n" + ok), Kind::EmptySelector,
       "EmptySelector(r1)"},
      {"suggest with two empty arrays", rule("r2", "suggest = { codes = [], chapters = [] }"),
       Kind::EmptySelector, "EmptySelector(r2)"},
      {"one-digit group", rule("r", "suggest = { chapters = [\"19.2\"] }"), Kind::InvalidChapter,
       "InvalidChapter(19.2)"},
      {"three digits", rule("r", "suggest = { chapters = [\"019\"] }"), Kind::InvalidChapter,
       "InvalidChapter(019)"},
      {"trailing dot", rule("r", "suggest = { chapters = [\"19.\"] }"), Kind::InvalidChapter,
       "InvalidChapter(19.)"},
      {"empty group", rule("r", "suggest = { chapters = [\"19..02\"] }"), Kind::InvalidChapter,
       "InvalidChapter(19..02)"},
      {"leading space", rule("r", "suggest = { chapters = [\" 19.02\"] }"), Kind::InvalidChapter,
       "InvalidChapter( 19.02)"},
      {"empty chapter", rule("r", "suggest = { chapters = [\"\"] }"), Kind::InvalidChapter,
       "InvalidChapter()"},
      {"chapter before code", rule("r", "suggest = { codes = [\"X\"], chapters = [\"1\"] }"),
       Kind::InvalidChapter, "InvalidChapter(1)"},
      {"three-letter except", rule("r", ok + "\nexcept = [\"YYY603\"]"), Kind::InvalidCode,
       "InvalidCode(CodeError { value: YYY603, field: act code })"},
      {"bad suggest code keeps its text", rule("r", "suggest = { codes = [\" bad1 \"] }"),
       Kind::InvalidCode, "InvalidCode(CodeError { value:  bad1 , field: act code })"},
      {"duplicate id wins over a bad selector",
       rule("same", ok) + rule("same", "suggest = { chapters = [\"x\"] }"), Kind::DuplicateId,
       "DuplicateId(same)"},
      {"when before suggest",
       rule("r", "when = { chapters = [\"1\"] }\nsuggest = { chapters = [\"2\"] }"),
       Kind::InvalidChapter, "InvalidChapter(1)"},
      {"suggest before except", rule("r", "suggest = { chapters = [\"2\"] }\nexcept = [\"bad\"]"),
       Kind::InvalidChapter, "InvalidChapter(2)"},
      {"unknown key in a rule", rule("r", ok + "\nnote = \"x\""), Kind::Syntax, ""},
      {"unknown key in a selector", rule("r", "suggest = { codes = [\"AAAA001\"], acts = [] }"),
       Kind::Syntax, ""},
      {"unknown top-level key", "version = 1\n" + rule("r", ok), Kind::Syntax, ""},
      {"codes as a single string", rule("r", "suggest = { codes = \"AAAA001\" }"), Kind::Syntax,
       ""},
      {"number in a code list", rule("r", "suggest = { codes = [1] }"), Kind::Syntax, ""},
      {"id as a number", "[[reminders]]\nid = 3\n" + ok + "\n", Kind::Syntax, ""},
      {"no id", "[[reminders]]\n" + ok + "\n", Kind::Syntax, ""},
      {"no suggest", rule("r", "except = []"), Kind::Syntax, ""},
      {"selector as a string", rule("r", "suggest = \"19.02\""), Kind::Syntax, ""},
      {"reminders as a table", "[reminders]\nid = \"r\"\n", Kind::Syntax, ""},
      {"key given twice", rule("r", ok + "\n" + ok), Kind::Syntax, ""},
      {"malformed TOML", "[[reminders]\nid = \"r\"\n", Kind::Syntax, ""},
      {"invalid UTF-8", rule("r\xFF", ok), Kind::Syntax, ""},
  };
  for (const Case& c : cases) {
    auto rules = parse_reminder_rules(c.text);
    ASSERT_FALSE(rules.has_value()) << c.name;
    EXPECT_EQ(rules.error().kind, c.kind) << c.name << ": " << rules.error().diagnostic();
    if (!c.diagnostic.empty()) {
      EXPECT_EQ(rules.error().diagnostic(), c.diagnostic) << c.name;
    } else {
      EXPECT_FALSE(rules.error().text.empty()) << c.name;
      EXPECT_EQ(rules.error().diagnostic().rfind("Syntax(", 0), 0u) << c.name;
    }
  }
}

TEST(ReminderSelector, MatchesCodesAndChaptersBelow) {
  NomenclatureFixture f;
  f.chapter(1, std::nullopt, "19")
      .chapter(2, 1, "19.01")
      .chapter(3, 1, "19.02")
      .chapter(4, 3, "19.02.03")
      .chapter(5, 4, "19.02.03.01");
  auto filed = [](std::optional<std::uint32_t> chapter) {
    VersionSpec v;
    v.chapter = chapter;
    return make_version(v);
  };
  const Nomenclature n = f.build();
  const ReminderSelector selector{{ac("AAAA001")}, {"19.02"}};
  struct Case {
    const char* name;
    const char* code;
    std::optional<std::uint32_t> chapter;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"listed code without chapter", "AAAA001", std::nullopt, true},
      {"unlisted code without chapter", "BBBB001", std::nullopt, false},
      {"directly in the chapter", "BBBB001", 3, true},
      {"one level below", "BBBB001", 4, true},
      {"two levels below", "BBBB001", 5, true},
      {"sibling chapter", "BBBB001", 2, false},
      {"parent chapter", "BBBB001", 1, false},
      {"unknown chapter id", "BBBB001", 42, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(selector.matches(n, ac(c.code), filed(c.chapter)), c.expected) << c.name;
  }
  const ReminderSelector unknown{{}, {"77"}};
  EXPECT_FALSE(unknown.matches(n, ac("BBBB001"), filed(5)));
}

TEST(IsReminderChapterText, AcceptsTwoDigitGroups) {
  for (const char* good : {"19", "19.02", "19.02.03.01", "00"}) {
    EXPECT_TRUE(is_reminder_chapter_text(good)) << good;
  }
  for (const char* bad : {"", "1", "19.2", "019", "19.", ".19", "19..02", "19-02", "a9", "19 "}) {
    EXPECT_FALSE(is_reminder_chapter_text(bad)) << bad;
  }
}

}  // namespace
}  // namespace ccam
