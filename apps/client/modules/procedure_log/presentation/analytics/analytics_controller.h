#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QFuture>
#include <QVariant>
#include <memory>
#include <optional>

#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/controllers/generation.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/modules/procedure_log/presentation/analytics/cross_filters.h"

// The analytics dashboard's state: the period (a preset or custom dates),
// the comparison, the cross filters, the tab on view and the last report
// the core computed. It asks for a new report whenever the period, the
// comparison or the filters change, when synced procedure data changes and
// when the billing profile changes; the last request started wins.
//
// A preset's range is resolved by the core; a range that arrives after the
// user chose another preset (or custom dates) is dropped, so a slow answer
// never puts one period's figures under another period's chip.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_log::analytics {

enum class AnalyticsSection { activity, finance, quality };

class AnalyticsController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The analytics route makes its controller.")
  Q_PROPERTY(int section READ sectionIndex NOTIFY sectionChanged FINAL)
  // The preset and its chips, which follow it.
  Q_PROPERTY(int preset READ presetIndex NOTIFY presetChanged FINAL)
  Q_PROPERTY(QVariantList presetOptions READ presetOptions NOTIFY presetChanged FINAL)
  // The comparison, its chips and its label, which follow it.
  Q_PROPERTY(int comparison READ comparisonIndex NOTIFY comparisonChanged FINAL)
  Q_PROPERTY(QVariantList comparisonOptions READ comparisonOptions NOTIFY comparisonChanged FINAL)
  Q_PROPERTY(QString comparisonLabel READ comparisonLabel NOTIFY comparisonChanged FINAL)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
  Q_PROPERTY(bool hasReport READ hasReport NOTIFY hasReportChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged FINAL)
  Q_PROPERTY(QVariantList filterChips READ filterChips NOTIFY filterChipsChanged FINAL)
  // Counts the changes of the state `content` is laid out from.
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged FINAL)
  Q_PROPERTY(QVariantList tabs READ tabs CONSTANT FINAL)
  Q_PROPERTY(QVariantMap labels READ labels CONSTANT FINAL)
  Q_PROPERTY(QObject* store READ store CONSTANT FINAL)

 public:
  // `repository` must not be null; `store` is the module's shared billing
  // profile store (any object with a `changed()` signal; null: none),
  // borrowed, and outlives the controller. Nothing is asked before `start`.
  AnalyticsController(std::shared_ptr<repositories::ProcedureLogRepository> repository,
                      QObject* store, timing::Clock& clock = timing::systemClock(),
                      QObject* parent = nullptr);
  ~AnalyticsController() override;

  // Subscribes to synced changes and to the profile store, then selects
  // "since 1 January" with the previous year as comparison.
  void start();

  QFuture<void> selectPreset(bridge::TimeframePreset preset);
  QFuture<void> selectCustomPeriod(const bridge::DateRange& range);
  QFuture<void> setComparison(bridge::Comparison comparison);
  void selectSection(AnalyticsSection section);
  QFuture<void> toggleFilter(const bridge::CrossFilter& filter);
  QFuture<void> removeFilter(const bridge::CrossFilter& filter);
  QFuture<void> clearFilters();
  bool isFiltered(const bridge::CrossFilter& filter) const;
  // Asks for the report of the current period; nothing before a range.
  QFuture<void> reload();

  AnalyticsSection section() const { return section_; }
  const std::optional<bridge::TimeframePreset>& preset() const { return preset_; }
  const std::optional<bridge::DateRange>& range() const { return range_; }
  bridge::Comparison comparison() const { return comparison_; }
  const Filters& filters() const { return filters_; }
  const std::optional<bridge::AnalyticsReport>& report() const { return report_; }
  const std::optional<bridge::CallError>& error() const { return error_; }
  bool loading() const { return loading_; }
  quint64 requests() const { return generation_.value(); }
  // The number of the request whose answer (report or failure) is the one
  // on view; 0 before any.
  quint64 answered() const { return answered_; }
  QObject* store() const { return store_; }

  // For the view.
  int sectionIndex() const { return static_cast<int>(section_); }
  int presetIndex() const { return preset_ ? static_cast<int>(*preset_) : -1; }
  int comparisonIndex() const { return static_cast<int>(comparison_); }
  bool hasReport() const { return report_.has_value(); }
  QString errorText() const;
  QString subtitle() const;
  // The active filters' chips, each a design_system::ChoiceOption of its
  // index in the filters.
  QVariantList filterChips() const;
  int revision() const { return revision_; }
  // The four presets' chips (each a PeriodOption), in their order.
  QVariantList presetOptions() const;
  // The three comparisons (each a PeriodOption), in their order.
  QVariantList comparisonOptions() const;
  QString comparisonLabel() const;
  // The tabs, each a design_system::ChoiceOption of the section's index.
  QVariantList tabs() const;
  // The page's fixed texts by name.
  QVariantMap labels() const;

  Q_INVOKABLE void choosePreset(int preset);
  Q_INVOKABLE void chooseSection(int section);
  Q_INVOKABLE void chooseComparison(int comparison);
  // A share item's filter, as the section content hands it to the view.
  Q_INVOKABLE void toggleFilterValue(const QVariant& filter);
  Q_INVOKABLE void removeFilterAt(int index);
  Q_INVOKABLE void clearAllFilters();
  Q_INVOKABLE void chooseCustomPeriod(QDate start, QDate end);
  // The current range's ends for the range picker; invalid without one.
  Q_INVOKABLE QDate rangeStart() const;
  Q_INVOKABLE QDate rangeEnd() const;
  // The selected tab's cards and charts laid out for a content `width`.
  Q_INVOKABLE QVariantMap content(double width) const;

 signals:
  // Each after `changed`, when the values it notifies changed.
  void sectionChanged();
  void presetChanged();
  void comparisonChanged();
  void loadingChanged();
  void hasReportChanged();
  void errorTextChanged();
  void subtitleChanged();
  void filterChipsChanged();
  void revisionChanged();

 protected:
  void onDispose() override;

 private slots:
  void reloadOnChange();

 private:
  void changedState();
  // What the page was last told.
  struct Shown {
    AnalyticsSection section;
    int preset;
    QVariantList presetOptions;
    bridge::Comparison comparison;
    QVariantList comparisonOptions;
    QString comparisonLabel;
    bool loading;
    bool hasReport;
    QString errorText;
    QString subtitle;
    QVariantList filterChips;
    int revision;
  };
  Shown current() const;
  // On `changed`: notifies each property whose value changed.
  void announce();

  const std::shared_ptr<repositories::ProcedureLogRepository> repository_;
  QObject* const store_;
  QMetaObject::Connection remoteChanges_;
  QMetaObject::Connection storeChanges_;
  controllers::Generation generation_;
  quint64 answered_ = 0;
  AnalyticsSection section_ = AnalyticsSection::activity;
  std::optional<bridge::TimeframePreset> preset_ = bridge::TimeframePreset::yearToDate;
  std::optional<bridge::DateRange> range_;
  bridge::Comparison comparison_ = bridge::Comparison::previousYear;
  Filters filters_;
  std::optional<bridge::AnalyticsReport> report_;
  std::optional<bridge::CallError> error_;
  bool loading_ = true;
  int revision_ = 0;
  Shown shown_;
};

}  // namespace tavrel::client::procedure_log::analytics
