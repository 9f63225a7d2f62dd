// The fields the dashboard's delegates read of each row, against the row's
// type: QML reads a field the type lacks as undefined, without a word, so
// a misspelt or dropped field would only show as a blank in a frame.
#include <gtest/gtest.h>

#include <QFile>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSet>

#include "client/design_system/selection/choice_option.h"
#include "client/modules/procedure_log/presentation/analytics/period_option.h"
#include "client/modules/procedure_log/presentation/analytics/sections/section_rows.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_rows.h"

namespace tavrel::client::procedure_log::analytics {
namespace {

// The names read after `reader` in the view file at `path`, from the
// analytics folder.
QSet<QString> readFields(const char* path, const char* reader) {
  QFile file(QStringLiteral(TAVREL_ANALYTICS_VIEW_DIR "/") + QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  const QRegularExpression read(QStringLiteral("\\b") +
                                QRegularExpression::escape(QString::fromLatin1(reader)) +
                                QStringLiteral("\\.(\\w+)"));
  QSet<QString> names;
  for (const auto& match : read.globalMatch(text)) names.insert(match.captured(1));
  return names;
}

TEST(AnalyticsViewFields, EachDelegateReadsFieldsOfItsRowType) {
  struct Case {
    const char* path;
    const char* reader;
    const QMetaObject& type;
  };
  const Case cases[] = {
      {"AnalyticsHeader.qml", "modelData", PeriodOption::staticMetaObject},
      {"AnalyticsFilterBar.qml", "modelData", design_system::ChoiceOption::staticMetaObject},
      {"sections/AnalyticsKpiCard.qml", "root.card", KpiTile::staticMetaObject},
      {"widgets/AnalyticsRankedBars.qml", "modelData", ShareItem::staticMetaObject},
      {"widgets/AnalyticsRankedBars.qml", "item", ShareItem::staticMetaObject},
      {"widgets/AnalyticsDoughnut.qml", "modelData", ShareItem::staticMetaObject},
      {"widgets/AnalyticsStackedBar.qml", "modelData", ShareItem::staticMetaObject},
      {"widgets/AnalyticsLegend.qml", "modelData", LegendEntry::staticMetaObject},
  };
  for (const Case& c : cases) {
    const QSet<QString> names = readFields(c.path, c.reader);
    EXPECT_FALSE(names.isEmpty()) << c.path << " reads nothing of " << c.reader;
    for (const QString& name : names)
      EXPECT_GE(c.type.indexOfProperty(name.toLatin1().constData()), 0)
          << c.path << ": " << c.reader << "." << qPrintable(name) << " is not a field of "
          << c.type.className();
  }
}

}  // namespace
}  // namespace tavrel::client::procedure_log::analytics
