/*
 * Checks the key and label helpers against fixed examples, and the icon table against the real
 * icon font. The icon test finds a glyph in two independent ways, by code point and by shaping the
 * ligature name as text, and expects the same glyph index from both.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "client/design_system/app_keys.h"
#include "client/design_system/icon_table.h"

namespace tavrel::design_system {
namespace {

TEST(DigitOf, Table) {
  // The typed text matters as well as the key code: an unknown key that types "3" counts as 3,
  // while a key code of a digit is enough without text. Full-width digits are refused.
  const struct {
    const char* name;
    int key;
    const char* text;
    int digit;
  } cases[] = {
      {"digit row 7", Qt::Key_7, "7", 7},
      {"keypad 7 (same key code)", Qt::Key_7, "7", 7},
      {"digit key without text", Qt::Key_0, "", 0},
      {"letter", Qt::Key_A, "a", -1},
      {"French top row unshifted", Qt::Key_Ampersand, "&", -1},
      {"other key typing a digit", Qt::Key_unknown, "3", 3},
      {"full-width digit", Qt::Key_unknown, "\uFF13", -1},
      {"no key, no text", Qt::Key_unknown, "", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(digitOfKey(c.key, QString::fromUtf8(c.text)), c.digit) << c.name;
  }
}

TEST(Shortcuts, CountLabelAndCaptions) {
  EXPECT_EQ(countLabelText(0), u"0"_qs);
  EXPECT_EQ(countLabelText(99), u"99"_qs);
  // 99 is the last number shown whole; 100 is the first one capped.
  EXPECT_EQ(countLabelText(100), u"99+"_qs);
  EXPECT_EQ(countLabelText(4500), u"99+"_qs);
  // The badge caps the number; the spoken name keeps it whole.
  EXPECT_EQ(countedNameText(u"À facturer"_qs, 123), u"À facturer (123)"_qs);
  // Zero is a real count and is shown; a negative number or an invalid QVariant means no count and
  // leaves the name bare.
  EXPECT_EQ(countedNameText(u"À facturer"_qs, 0), u"À facturer (0)"_qs);
  EXPECT_EQ(countedNameText(u"Journal"_qs, -1), u"Journal"_qs);
  EXPECT_EQ(AppKeys().countedName(u"Journal"_qs, QVariant()), u"Journal"_qs);
  EXPECT_EQ(AppKeys().countedName(u"Journal"_qs, QVariant(4500)), u"Journal (4500)"_qs);
  EXPECT_EQ(commandShortcutText(u"K"_qs), u"Ctrl+K"_qs);
  EXPECT_EQ(AppKeys().commandEnterShortcut(), u"Ctrl+Entrée"_qs);
}

// The glyph the font's ligature gives for `name`, shaped as text.
quint32 ligatureGlyph(const QFont& font, const QString& name) {
  QTextLayout layout(name, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  // A ligature that did not form leaves one glyph per letter, or several runs. 0 is the font's
  // missing glyph, which the caller rejects separately, so it cannot pass as a match.
  if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1) return 0;
  return runs[0].glyphIndexes()[0];
}

TEST(Icons, EachCodePointIsTheGlyphOfItsLigature) {
  const QString path = QStringLiteral(TAVREL_FONTS_DIR "/material-symbols-outlined.woff2");
  // Loaded straight from the file, so the code point lookup involves no font matching or fallback.
  const QRawFont raw(path, 24);
  ASSERT_TRUE(raw.isValid()) << "icon font missing: run scripts/setup.sh";
  QFont font(QString::fromLatin1(kIconFamily));
  font.setPixelSize(24);
  // Qt silently substitutes another family when the requested one is not registered, and glyph
  // indexes from two different fonts cannot be compared.
  ASSERT_EQ(QFontInfo(font).family(), QString::fromLatin1(kIconFamily));
  for (const IconGlyph& icon : iconTable()) {
    const QList<quint32> byCode = raw.glyphIndexesForString(icon.glyph());
    // Must stop the test on failure, since the first element is read next.
    ASSERT_EQ(byCode.size(), 1);
    EXPECT_NE(byCode[0], 0u) << icon.meaning << " has no glyph";
    EXPECT_EQ(ligatureGlyph(font, QString::fromLatin1(icon.ligature)), byCode[0])
        << icon.meaning << " (" << icon.ligature << ") U+" << std::hex
        << static_cast<unsigned>(icon.codePoint);
  }
}

}  // namespace
}  // namespace tavrel::design_system
