#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/controllers/generation.h"
#include "client/foundation/controllers/message_actions.h"

namespace tavrel::client::billing {
class BillingProfileEditor;
class BillingProfileStore;
}  // namespace tavrel::client::billing
namespace tavrel::client::catalogs {
class CatalogStore;
}

// What the simulation panel of the CCAM page lays out, read from the
// module's simulation: the header's count and whether its menu applies,
// the context (billing profile with its caption and override, birth date,
// sex, side), the act field's options, the act lines in billing order
// (each with its tile view, badge, breakdown and suggestions), the error,
// the verdict and the summary; and the panel's actions. Messages come back
// through `message`, with an optional action run by its id ("Annuler" for
// a cleared simulation or a dismissed suggestion). The panel keeps no
// simulation state of its own: one per visit, over the one simulation.
// Each rebuild compares what the panel shows with what it was last told,
// and notifies only the groups that differ: the acts, the profile, the
// patient, the lines (which follow both the acts and the quote) and the
// quote.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_log::ccam {

// The name the page finds the panel's model under.
inline constexpr auto kSimulationPanelObject = "simulationPanel";
// The act field asks the nomenclature for this many acts at most.
inline constexpr quint32 kActFieldLimit = 12;

class SimulationController;

class SimulationPanelModel : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("One per visit of the CCAM page")

  Q_PROPERTY(int count READ count NOTIFY actsChanged FINAL)
  Q_PROPERTY(bool hasActs READ hasActs NOTIFY actsChanged FINAL)
  Q_PROPERTY(bool profileSet READ profileSet NOTIFY profileChanged FINAL)
  Q_PROPERTY(QString profileLabel READ profileLabel NOTIFY profileChanged FINAL)
  Q_PROPERTY(QString profileCaption READ profileCaption NOTIFY profileChanged FINAL)
  Q_PROPERTY(bool overridden READ overridden NOTIFY profileChanged FINAL)
  // Invalid without a birth date.
  Q_PROPERTY(QDate birthDate READ birthDate NOTIFY patientChanged FINAL)
  // Wire indices, undefined for none.
  Q_PROPERTY(QVariant sex READ sex NOTIFY patientChanged FINAL)
  Q_PROPERTY(QVariant laterality READ laterality NOTIFY patientChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY quoteChanged FINAL)
  // {tone, title, explanation}; empty until a quote with a total.
  Q_PROPERTY(QVariantMap verdict READ verdict NOTIFY quoteChanged FINAL)
  // Of simulationLineRow (simulation_rows.h), in billing order.
  Q_PROPERTY(QVariantList lines READ lines NOTIFY linesChanged FINAL)
  Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY quoteChanged FINAL)
  // Of toneNotice: the set's general issues.
  Q_PROPERTY(QVariantList notices READ notices NOTIFY quoteChanged FINAL)
  // The total's money text, or undefined when nothing is priced.
  Q_PROPERTY(QVariant total READ total NOTIFY quoteChanged FINAL)
  Q_PROPERTY(QString totalGrid READ totalGrid NOTIFY quoteChanged FINAL)
  // The act field's options, of simulationActOption.
  Q_PROPERTY(QVariantList options READ options NOTIFY optionsChanged FINAL)
  Q_PROPERTY(QStringList codesInBillingOrder READ codesInBillingOrder NOTIFY actsChanged FINAL)
  Q_PROPERTY(QObject* profiles READ profilesObject CONSTANT FINAL)

 public:
  SimulationPanelModel(std::shared_ptr<SimulationController> simulation,
                       std::shared_ptr<catalogs::CatalogStore> catalogs,
                       std::shared_ptr<billing::BillingProfileStore> profiles,
                       QObject* parent = nullptr);
  ~SimulationPanelModel() override;

  int count() const;
  bool hasActs() const { return count() > 0; }
  bool profileSet() const;
  QString profileLabel() const;
  QString profileCaption() const;
  bool overridden() const;
  QDate birthDate() const;
  QVariant sex() const;
  QVariant laterality() const;
  QString errorText() const;
  QVariantMap verdict() const { return verdict_; }
  QVariantList lines() const { return lines_; }
  bool hasSummary() const { return hasSummary_; }
  QVariantList notices() const { return notices_; }
  QVariant total() const { return total_; }
  QString totalGrid() const { return totalGrid_; }
  QVariantList options() const { return options_; }
  QStringList codesInBillingOrder() const;
  QObject* profilesObject() const;

  // The act field: options for `text` (none when blank; a failed search
  // gives none, silently); a pick adds the act and says so only when the
  // simulation is full. True when the act was added.
  Q_INVOKABLE void search(const QString& text);
  Q_INVOKABLE bool pick(const QString& code, const QString& label);

  // The act at `index` of the simulation (not of the billing order).
  Q_INVOKABLE void toggleModifier(int index, const QString& letter);
  Q_INVOKABLE void setActivity(int index, const QVariant& activity);
  Q_INVOKABLE void setPhase(int index, const QVariant& phase);
  Q_INVOKABLE void setAssociation(int index, const QVariant& association);
  Q_INVOKABLE void setSide(int index, const QVariant& side);
  Q_INVOKABLE void removeAt(int index);
  Q_INVOKABLE void acceptSuggestion(const QString& code, const QString& label);
  Q_INVOKABLE void dismissSuggestion(const QString& code);
  Q_INVOKABLE void clearAll();

  // An invalid date or undefined clears the value.
  Q_INVOKABLE void setBirthDate(const QVariant& date);
  Q_INVOKABLE void setSex(const QVariant& sex);
  Q_INVOKABLE void setLaterality(const QVariant& laterality);

  // "Changer": the dialog's editor starts from the simulation's profile,
  // and what it confirms becomes this simulation's profile only.
  Q_INVOKABLE void startOverride(billing::BillingProfileEditor* editor) const;
  Q_INVOKABLE void useOverride(billing::BillingProfileEditor* editor);
  Q_INVOKABLE void revertProfile();
  Q_INVOKABLE void saveAsProfile();

  // The surgery type `name` (trimmed) with the simulated acts linked.
  Q_INVOKABLE void createSurgeryType(const QString& name);
  // Leaves the procedure draft for the journal; `procedureReady` then.
  Q_INVOKABLE void createProcedure();

  // Runs the action of the message that carried `id`.
  Q_INVOKABLE void runMessageAction(int id);

 signals:
  // Each group of properties notifies when one of its values changed.
  void actsChanged();
  void profileChanged();
  void patientChanged();
  void linesChanged();
  void quoteChanged();
  void optionsChanged();
  // A transient message; `actionId` is 0 without an action.
  void message(const QString& text, const QString& actionLabel, int actionId);
  // The draft is in the journal's inbox: the host opens the journal.
  void procedureReady();

 protected:
  void onDispose() override;

 private:
  void rebuild();
  // What the panel was last told, by group.
  struct Shown {
    int count = 0;
    QStringList codes;
    bool profileSet = false;
    QString profileLabel;
    QString profileCaption;
    bool overridden = false;
    QDate birthDate;
    QVariant sex;
    QVariant laterality;
    QVariantList lines;
    QString errorText;
    QVariantMap verdict;
    bool hasSummary = false;
    QVariantList notices;
    QVariant total;
    QString totalGrid;
  };
  Shown current() const;
  // After a rebuild: notifies each group whose values changed.
  void announce();
  void say(const QString& text, const QString& actionLabel = {}, std::function<void()> action = {});

  std::shared_ptr<SimulationController> simulation_;
  std::shared_ptr<catalogs::CatalogStore> catalogs_;
  std::shared_ptr<billing::BillingProfileStore> profiles_;
  QVariantMap verdict_;
  QVariantList lines_;
  bool hasSummary_ = false;
  QVariantList notices_;
  QVariant total_;
  QString totalGrid_;
  QVariantList options_;
  Shown shown_;
  controllers::Generation searches_;
  controllers::MessageActions actions_;
};

}  // namespace tavrel::client::procedure_log::ccam
