#pragma once

// A small journal saved through the core: 40 procedures dated in 2023
// (distinct days and patient names) and 4 dated relative to today, with
// three pathologies, two tags, two surgery types and over-fees on some,
// so that the counters, facets and sorts have known answers.
#include <QDate>
#include <map>
#include <vector>

#include "journal_test_support.h"

namespace tavrel::client::journal::testing {

struct FixtureProcedure {
  QString id;
  QString lastName;
  bridge::CalendarDate date;
  std::vector<QString> pathologies;  // catalog ids
  std::optional<qint64> overFee;
};

inline bridge::CalendarDate calendarDate(const QDate& d) {
  return bridge::CalendarDate(d.year(), static_cast<quint32>(d.month()),
                              static_cast<quint32>(d.day()));
}

// `base` with the fields a fixture row sets replaced.
inline bridge::ProcedureInput fixtureInput(
    const bridge::ProcedureInput& b, const bridge::CalendarDate& date, const QString& lastName,
    const std::vector<QString>& pathologies, const std::vector<QString>& tags,
    std::optional<qint64> overFee, std::optional<bridge::Laterality> laterality) {
  return bridge::ProcedureInput(
      date, lastName, QStringLiteral("Prénom"), b.birthDate(), b.sex(), bridge::makeList(tags),
      bridge::makeList(pathologies), laterality, b.surgeryTypes(), b.laboratory(), b.duration(),
      b.notes(), b.acts(), overFee, b.beneficiary(), b.emergency(), b.overFeeReason(),
      b.estimateGiven(), b.dismissedSuggestions(), b.payments(), b.settled(), b.adverseEvent(),
      b.adverseEventType(), b.adverseEventSeverity(), b.adverseEventDescription(),
      b.postOpOutcome(), b.followUpNotes(), b.satisfaction(), b.dismissedAttention());
}

class JournalFixture {
 public:
  static constexpr int kDated2023 = 40;
  static constexpr int kRecent = 4;

  // Saves everything; call inside a test with an open vault. Without the
  // recent ones, nothing saved depends on the day the test runs.
  void build(bool withRecent = true) {
    for (const char* label : {"Arthrose", "Rupture du LCA", "Fracture"}) {
      pathologies.push_back(ensure(bridge::CatalogKind::pathology, label));
    }
    for (const char* label : {"Urgent", "Ambulatoire"}) {
      tags.push_back(ensure(bridge::CatalogKind::tag, label));
    }
    const auto blank = await(bridge::blankProcedure());
    ASSERT_TRUE(blank);
    for (int i = 0; i < kDated2023 + (withRecent ? kRecent : 0); ++i) {
      const bool recent = i >= kDated2023;
      const QDate day = recent ? QDate::currentDate().addDays(-10 - 60 * (i - kDated2023))
                               : QDate(2023, 1, 1).addDays(i * 7);
      // Pathology by i % 4: none, the first, the second, the first and third.
      std::vector<QString> chosen;
      switch (i % 4) {
        case 1:
          chosen = {pathologies[0]};
          break;
        case 2:
          chosen = {pathologies[1]};
          break;
        case 3:
          chosen = {pathologies[0], pathologies[2]};
          break;
        default:
          break;
      }
      const std::vector<QString> tagged =
          i % 3 == 0 ? std::vector<QString>{tags[0]} : std::vector<QString>{};
      const std::optional<qint64> overFee =
          i % 5 == 0 ? std::optional<qint64>(1000 + 100 * i) : std::nullopt;
      const auto laterality = i % 2 ? std::optional(bridge::Laterality::left) : std::nullopt;
      const QString name = QStringLiteral("NOM%1").arg(i, 2, 10, QLatin1Char('0'));
      const auto id = bridge::newProcedureId();
      ASSERT_TRUE(id);
      const auto saved = await(bridge::saveProcedure(
          *id, fixtureInput(*blank, calendarDate(day), name, chosen, tagged, overFee, laterality)));
      ASSERT_TRUE(saved) << bridge::describe(saved.error()).toStdString();
      procedures.push_back({*id, name, calendarDate(day), chosen, overFee});
    }
  }

  // Ids ordered by date, latest first.
  std::vector<QString> byDateDescending() const {
    auto sorted = procedures;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
      return std::tuple(a.date.year(), a.date.month(), a.date.day()) >
             std::tuple(b.date.year(), b.date.month(), b.date.day());
    });
    return idsOf(sorted);
  }
  std::vector<QString> byNameAscending() const {
    auto sorted = procedures;
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.lastName < b.lastName; });
    return idsOf(sorted);
  }
  // How many procedures carry each pathology id ("" for none).
  std::map<QString, int> pathologyCounts() const {
    std::map<QString, int> counts;
    for (const auto& p : procedures) {
      if (p.pathologies.empty()) ++counts[QString()];
      for (const auto& id : p.pathologies) ++counts[id];
    }
    return counts;
  }

  std::vector<QString> pathologies;
  std::vector<QString> tags;
  std::vector<FixtureProcedure> procedures;

 private:
  static QString ensure(bridge::CatalogKind kind, const char* label) {
    const auto item =
        await(bridge::ensureCatalogItem(kind, QString::fromUtf8(label), std::nullopt));
    EXPECT_TRUE(item) << bridge::describe(item.error()).toStdString();
    return item ? item->id() : QString();
  }
  static std::vector<QString> idsOf(const std::vector<FixtureProcedure>& rows) {
    std::vector<QString> ids;
    for (const auto& r : rows) ids.push_back(r.id);
    return ids;
  }
};

inline std::vector<QString> rowIds(const bridge::ProcedureListing& listing) {
  std::vector<QString> ids;
  for (const auto& row : *listing.rows()) ids.push_back(row.id());
  return ids;
}

}  // namespace tavrel::client::journal::testing
