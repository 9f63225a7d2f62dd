// The printed report's texts, cell by cell and code point by code point,
// from hand-built analytics results.
#include "client/modules/procedure_log/presentation/export/analytics_report_model.h"

#include <gtest/gtest.h>

#include "client/modules/procedure_log/presentation/export/tests/report_fixtures.h"

namespace tavrel::client::data_page {
namespace {

using testing::makeReport;
using testing::ReportShape;

// A fixed moment instead of the current time, so the "Généré le" line can be compared as a whole.
const QDateTime kGeneratedAt(QDate(2025, 4, 2), QTime(9, 5));

// Default formats and the fixed moment leave the shape as the only thing that varies between
// tests.
ReportModel modelOf(const ReportShape& shape) {
  return analyticsReportModel(tavrel::formatting::AppFormats(), kGeneratedAt, makeReport(shape));
}

// Finds the first section with this exact title, or null when the model left it out. The pointer
// goes into the model's own list, so the model must outlive it.
const ReportSection* section(const ReportModel& model, const QString& title) {
  for (const ReportSection& s : model.sections)
    if (s.title == title) return &s;
  return nullptr;
}

// Keeps the model's order, so comparing the result checks the sequence of the sections as well as
// their presence.
QStringList titles(const ReportModel& model) {
  QStringList out;
  for (const ReportSection& s : model.sections) out << s.title;
  return out;
}

// The first cell is a row's label; value(0) gives an empty string for an empty row instead of
// failing.
QStringList firstColumn(const ReportTable& table) {
  QStringList out;
  for (const QStringList& row : table.rows) out << row.value(0);
  return out;
}

// Code points, so that a wrong space shows as its number.
std::string points(const QString& text) {
  std::string out;
  // Going through UCS-4 makes a character outside the basic plane one number instead of two
  // surrogate halves.
  for (char32_t c : text.toUcs4()) {
    // Printable ASCII stays readable; the rest becomes its number, at least four digits wide.
    // "25", a no-break space and "%" come out as 25<U+00A0>%, which cannot be mistaken for an
    // ordinary space in a failure message.
    if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      out += "<U+" + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0').toStdString() +
             ">";
    }
  }
  return out;
}

// A macro rather than a function, so that a failure is reported at the line of the test that used
// it.
#define EXPECT_TEXT(actual, expected) EXPECT_EQ(points(actual), points(QString::fromUtf8(expected)))

// Runs the four combinations of comparison and known fees, because each of the two adds or removes
// columns, and the fees also decide on rows and a section.
TEST(AnalyticsReportModel, TitleLinesAndSectionsFollowTheComparisonAndTheFees) {
  const QString all[] = {QStringLiteral("Analyses"),
                         QStringLiteral("Interventions les plus fréquentes"),
                         QStringLiteral("Durée moyenne par type d’intervention"),
                         QStringLiteral("Pathologies les plus fréquentes"),
                         QStringLiteral("Laboratoires"),
                         QStringLiteral("Répartition des dépassements"),
                         QStringLiteral("Suites opératoires"),
                         QStringLiteral("État des paiements"),
                         QStringLiteral("Actes les plus facturés"),
                         QStringLiteral("Points à vérifier"),
                         QStringLiteral("Satisfaction des patients"),
                         QStringLiteral("Détail par période")};
  // A comparison adds two columns to the summary (2 to 4) and two to the detail, while known fees
  // add one to the detail: 3 + 2 + 1 gives the 6 of the first case. Unknown fees also drop the
  // rows for fees, net fees and the outstanding amount, but the received amount stays.
  const struct {
    const char* name;
    bool comparison, feesKnown;
    int summaryColumns, detailColumns;
    QStringList summaryRows;
  } cases[] = {
      {"comparison, fees known",
       true,
       true,
       4,
       6,
       {"Interventions", "Dépassements", "Dépassement moyen", "Suivi post-opératoire",
        "Temps au bloc", "Durée moyenne", "Honoraires", "Honoraires nets", "Encaissé",
        "Reste à encaisser", "Âge moyen", "Complications"}},
      {"comparison, fees unknown",
       true,
       false,
       4,
       5,
       {"Interventions", "Dépassements", "Dépassement moyen", "Suivi post-opératoire",
        "Temps au bloc", "Durée moyenne", "Encaissé", "Âge moyen", "Complications"}},
      {"no comparison, fees known",
       false,
       true,
       2,
       4,
       {"Interventions", "Dépassements", "Dépassement moyen", "Suivi post-opératoire",
        "Temps au bloc", "Durée moyenne", "Honoraires", "Honoraires nets", "Encaissé",
        "Reste à encaisser", "Âge moyen", "Complications"}},
      {"no comparison, fees unknown",
       false,
       false,
       2,
       3,
       {"Interventions", "Dépassements", "Dépassement moyen", "Suivi post-opératoire",
        "Temps au bloc", "Durée moyenne", "Encaissé", "Âge moyen", "Complications"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportShape shape;
    shape.comparison = c.comparison;
    shape.feesKnown = c.feesKnown;
    const ReportModel model = modelOf(shape);
    EXPECT_TEXT(model.title, "Rapport d’activité");
    EXPECT_TEXT(model.period, "Période\u202F: 1 janv. 2025 – 31 mars 2025");
    // Without a comparison the line is an empty text. The space before the colon is the narrow
    // no-break U+202F.
    EXPECT_TEXT(model.comparedWith,
                c.comparison ? "Comparaison\u202F: 1 oct. 2024 – 31 déc. 2024" : "");
    EXPECT_TEXT(model.generatedOn, "Généré le 2 avr. 2025 09:05");

    // The payments section is the only one that depends on the fees; the detail section stays even
    // without a comparison, only narrower.
    QStringList expectedTitles;
    for (const QString& title : all)
      if (c.feesKnown || title != QStringLiteral("État des paiements")) expectedTitles << title;
    EXPECT_EQ(titles(model), expectedTitles);

    // The summary is reached as the first section and the detail as the last, which the check of
    // the titles above has just confirmed.
    const ReportTable& summary = model.sections.front().table;
    EXPECT_EQ(summary.header.size(), c.summaryColumns);
    // Header and rows are checked apart, since a row with a missing or extra cell would shift its
    // values under the wrong header.
    for (const QStringList& row : summary.rows) EXPECT_EQ(row.size(), c.summaryColumns);
    EXPECT_EQ(firstColumn(summary), c.summaryRows);

    const ReportTable& detail = model.sections.back().table;
    EXPECT_EQ(detail.header.size(), c.detailColumns);
    ASSERT_EQ(detail.rows.size(), 3);
    for (const QStringList& row : detail.rows) EXPECT_EQ(row.size(), c.detailColumns);
  }
}

TEST(AnalyticsReportModel, EveryCellOfTheSummaryAndTheDetailWithAComparison) {
  // The default shape has a comparison and known fees, hence the widest tables.
  const ReportModel model = modelOf({});
  const ReportTable& summary = model.sections.front().table;
  const QStringList header{QString(), QStringLiteral("Période sélectionnée"),
                           QStringLiteral("Période de comparaison"), QStringLiteral("%")};
  EXPECT_EQ(summary.header, header);
  // The changes are rounded to whole percents: 1250 against 1400 is -10.7, shown as 11 with the
  // minus sign U+2212, and 40 h against 33 h 20 is 2400 against 2000 minutes, so +20. Rows that
  // hold an average or a rate leave the change empty. Thousands are split by U+202F, units are set
  // off by U+00A0, and cents appear only when there are some.
  const char* const expected[][4] = {
      {"Interventions", "40", "32", "+25\u00A0%"},
      {"Dépassements", "1\u202F250\u00A0€", "1\u202F400\u00A0€", "\u221211\u00A0%"},
      {"Dépassement moyen", "12,50\u00A0€", "12\u00A0€", ""},
      {"Suivi post-opératoire", "25\u00A0%", "50\u00A0%", ""},
      {"Temps au bloc", "40\u00A0h", "33\u00A0h\u00A020", "+20\u00A0%"},
      {"Durée moyenne", "1\u00A0h", "1\u00A0h\u00A015", ""},
      {"Honoraires", "5\u202F000\u00A0€", "4\u202F000\u00A0€", "+25\u00A0%"},
      {"Honoraires nets", "4\u202F500\u00A0€", "3\u202F800\u00A0€", "+18\u00A0%"},
      {"Encaissé", "1\u202F200,50\u00A0€", "1\u202F000\u00A0€", "+20\u00A0%"},
      {"Reste à encaisser", "3\u202F300\u00A0€", "2\u202F800\u00A0€", "+18\u00A0%"},
      {"Âge moyen", "54 ans", "61 ans", ""},
      {"Complications", "25\u00A0%", "50\u00A0%", ""},
  };
  // Stops the test on a different row count, because the loop below uses the same index in both
  // tables.
  ASSERT_EQ(summary.rows.size(), qsizetype(std::size(expected)));
  for (qsizetype row = 0; row < summary.rows.size(); ++row) {
    for (int column = 0; column < 4; ++column) {
      SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
      EXPECT_EQ(points(summary.rows[row][column]),
                points(QString::fromUtf8(expected[row][column])));
    }
  }

  const ReportTable& detail = model.sections.back().table;
  EXPECT_EQ(detail.header,
            (QStringList{QStringLiteral("Période"), QStringLiteral("Interventions"),
                         QStringLiteral("Dépassements"), QStringLiteral("Tarif CCAM"),
                         QStringLiteral("Interventions (Période de comparaison)"),
                         QStringLiteral("Dépassements (Période de comparaison)")}));
  // A period without interventions keeps its row, with zeros written out instead of blank cells,
  // next to the compared period's single intervention.
  EXPECT_EQ(detail.rows[0], (QStringList{QStringLiteral("janv. 2025"), QStringLiteral("0"),
                                         QStringLiteral("0\u00A0€"), QStringLiteral("0\u00A0€"),
                                         QStringLiteral("1"), QStringLiteral("0\u00A0€")}));
  EXPECT_EQ(detail.rows[1],
            (QStringList{QStringLiteral("janv. 2025"), QStringLiteral("1"),
                         QStringLiteral("12,50\u00A0€"), QStringLiteral("12\u00A0€"),
                         QStringLiteral("2"), QStringLiteral("1\u00A0€")}));
}

// Each section divides by a total of its own, and they differ in whether the unrecorded entries
// belong to it.
TEST(AnalyticsReportModel, SharesAreOfTheirOwnTotals) {
  const ReportModel model = modelOf({});
  // Reports a missing section and carries on with no rows, so the comparison fails too without a
  // null pointer being read. A fatal ASSERT cannot be used in a lambda that returns a value.
  const auto rows = [&](const char* title) {
    const ReportSection* s = section(model, QString::fromUtf8(title));
    EXPECT_NE(s, nullptr) << title;
    return s ? s->table.rows : QVector<QStringList>();
  };
  // The shares are of all 40 interventions: 30, 6 and 4 give 75, 15 and 10 percent, with the
  // unspecified and the grouped remaining ones included.
  EXPECT_EQ(rows("Interventions les plus fréquentes"),
            (QVector<QStringList>{{"Arthroscopie du genou", "30", "75\u00A0%"},
                                  {"Non renseigné", "6", "15\u00A0%"},
                                  {"Autres", "4", "10\u00A0%"}}));
  // Outcomes: of the recorded ones only; the unrecorded row has no share.
  EXPECT_EQ(rows("Suites opératoires"),
            (QVector<QStringList>{{"OK", "3", "75\u00A0%"},
                                  {"Avec complications", "1", "25\u00A0%"},
                                  {"Non renseigné", "36", ""}}));
  // Satisfaction: the unrecorded row counts in the total.
  EXPECT_EQ(rows("Satisfaction des patients"),
            (QVector<QStringList>{{"Très satisfait", "1", "25\u00A0%"},
                                  {"Non renseignée", "3", "75\u00A0%"}}));
  // Here the unspecified row does count: 10 and 30 of 40.
  EXPECT_EQ(rows("Répartition des dépassements"),
            (QVector<QStringList>{{"0\u00A0€", "10", "25\u00A0%"},
                                  {"Non renseigné", "30", "75\u00A0%"}}));
  // The share is of the 40 interventions, not of the alerts; a single alert row would otherwise
  // show 100 percent.
  EXPECT_EQ(rows("Points à vérifier"),
            (QVector<QStringList>{{"Dépassement chez un patient C2S", "4", "10\u00A0%"}}));
  // The last column is the number of interventions with a recorded duration, not a share.
  EXPECT_EQ(rows("Durée moyenne par type d’intervention"),
            (QVector<QStringList>{{"Arthroscopie du genou", "1\u00A0h\u00A035", "12"}}));
}

// Covers the inputs that have nothing to divide by or to list: a share of a zero total must be
// blank, not a zero or a failed division.
TEST(AnalyticsReportModel, AZeroTotalEmptyListsAndMissingAverages) {
  ReportShape shape;
  shape.zeroTotal = true;
  shape.emptyDurationsAndAlerts = true;
  shape.emptyAverages = true;
  const ReportModel model = modelOf(shape);
  // Durations and alerts lose their whole section when their list is empty, instead of leaving a
  // header with no rows.
  EXPECT_EQ(section(model, QStringLiteral("Durée moyenne par type d’intervention")), nullptr);
  EXPECT_EQ(section(model, QStringLiteral("Points à vérifier")), nullptr);
  for (const char* title :
       {"Interventions les plus fréquentes", "Pathologies les plus fréquentes", "Laboratoires",
        "Répartition des dépassements", "État des paiements", "Actes les plus facturés",
        "Suites opératoires", "Satisfaction des patients"}) {
    const ReportSection* s = section(model, QString::fromUtf8(title));
    ASSERT_NE(s, nullptr) << title;
    // Index 2 is the share column; value() also gives an empty string for a row that has no such
    // cell.
    for (const QStringList& row : s->table.rows) EXPECT_EQ(row.value(2), QString()) << title;
  }
  const ReportTable& summary = model.sections.front().table;
  for (const char* label : {"Dépassement moyen", "Suivi post-opératoire", "Durée moyenne",
                            "Âge moyen", "Complications"}) {
    SCOPED_TRACE(label);
    const auto row =
        std::find_if(summary.rows.begin(), summary.rows.end(),
                     [&](const QStringList& r) { return r.value(0) == QString::fromUtf8(label); });
    ASSERT_NE(row, summary.rows.end());
    // A missing average shows a hyphen for the selected period, while the comparison and change
    // cells stay empty.
    EXPECT_EQ(row->value(1), QStringLiteral("-"));
    EXPECT_EQ(row->value(2), QString());
    EXPECT_EQ(row->value(3), QString());
  }
}

}  // namespace
}  // namespace tavrel::client::data_page
