#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/controllers/message_actions.h"
#include "client/foundation/routing/container.h"
#include "client/modules/procedure_log/presentation/ccam/act_sheet.h"
#include "client/modules/procedure_log/presentation/ccam/explorer/ccam_list_rows.h"

// What the CCAM page lays out, one per visit: the explorer's listing or
// search as the rows of a list model updated in place (favourites at the
// root, sub-chapters, acts), the breadcrumb, the search caption, the sheet's state and texts, and
// the simulation's count; and the page's actions, whose messages come back through `message` (with
// an optional action the page runs by its id).
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_log::ccam {

// The name the page finds its model under.
inline constexpr auto kCcamPageObject = "ccamPage";

class CcamExplorerController;
class FavoriteChaptersController;
class SimulationController;

class CcamPageModel : public QObject, public routing::Disposable {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("One per visit of the CCAM page")
  // QML names the states with their enum: CcamPageModel.ListState.loading.
  Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

 public:
  // What the list shows: the wait, the failure, a search without result,
  // or the rows.
  enum class ListState { loading, error, empty, list };
  Q_ENUM(ListState)
  // What the sheet shows: no act selected, the sheet, the wait, the act not
  // in force at the date, or the failure.
  enum class SheetState { none, sheet, loading, notInForce, error };
  Q_ENUM(SheetState)

 private:
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged FINAL)
  Q_PROPERTY(QString query READ query NOTIFY searchChanged FINAL)
  Q_PROPERTY(bool searching READ searching NOTIFY searchChanged FINAL)
  Q_PROPERTY(ListState listState READ listState NOTIFY listChanged FINAL)
  Q_PROPERTY(QString listMessage READ listMessage NOTIFY listChanged FINAL)
  Q_PROPERTY(QString listHint READ listHint NOTIFY listChanged FINAL)
  Q_PROPERTY(QString caption READ caption NOTIFY listChanged FINAL)
  Q_PROPERTY(CcamListRows* rows READ rows CONSTANT FINAL)
  // Of ccamCrumb, from the top chapter down to the one listed.
  Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY pathChanged FINAL)
  Q_PROPERTY(QVariantMap currentChapter READ currentChapter NOTIFY pathChanged FINAL)
  Q_PROPERTY(bool currentFavorite READ currentFavorite NOTIFY favoriteChanged FINAL)
  Q_PROPERTY(QString selected READ selected NOTIFY selectionChanged FINAL)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged FINAL)
  Q_PROPERTY(SheetState sheetState READ sheetState NOTIFY sheetStateChanged FINAL)
  Q_PROPERTY(QString sheetMessage READ sheetMessage NOTIFY sheetStateChanged FINAL)
  Q_PROPERTY(QString sheetNote READ sheetNote NOTIFY sheetStateChanged FINAL)
  Q_PROPERTY(
      tavrel::client::procedure_log::ccam::ActSheet sheet READ sheet NOTIFY sheetChanged FINAL)
  Q_PROPERTY(bool loadingDetails READ loadingDetails NOTIFY sheetStateChanged FINAL)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged FINAL)
  Q_PROPERTY(int simulationCount READ simulationCount NOTIFY simulationChanged FINAL)
  Q_PROPERTY(QString simulationLabel READ simulationLabel NOTIFY simulationChanged FINAL)
  Q_PROPERTY(QDate date READ date NOTIFY simulationChanged FINAL)
  Q_PROPERTY(QString routeAct READ routeAct CONSTANT FINAL)
  Q_PROPERTY(QObject* simulation READ simulationObject CONSTANT FINAL)
  Q_PROPERTY(QObject* profiles READ profilesObject CONSTANT FINAL)

 public:
  CcamPageModel(std::shared_ptr<CcamExplorerController> explorer,
                std::shared_ptr<FavoriteChaptersController> favorites,
                std::shared_ptr<SimulationController> simulation, QString routeAct = {},
                QObject* parent = nullptr);
  ~CcamPageModel() override;

  QString subtitle() const;
  QString query() const;
  bool searching() const;
  ListState listState() const;
  QString listMessage() const;
  QString listHint() const;
  QString caption() const;
  // The list's rows, kept up to date.
  CcamListRows* rows() const { return rows_; }
  // The favourite chapters' and the chapters' rows, as maps.
  QVariantList favoriteRows() const;
  QVariantList chapterRows() const;
  QVariantList crumbs() const { return crumbs_; }
  QVariantMap currentChapter() const { return currentChapter_; }
  // Whether the chapter listed is a favourite.
  bool currentFavorite() const;
  QString selected() const;
  int selectedIndex() const;
  SheetState sheetState() const;
  QString sheetMessage() const;
  QString sheetNote() const;
  ActSheet sheet() const { return sheet_; }
  bool loadingDetails() const;
  bool canGoBack() const;
  int simulationCount() const;
  QString simulationLabel() const;
  QDate date() const;
  // The act the route named, as given.
  const QString& routeAct() const { return routeAct_; }
  QObject* simulationObject() const;
  // The billing profile store, for "Définir le profil"; null without one.
  QObject* profilesObject() const;

  Q_INVOKABLE void search(const QString& text);
  // -1 is the root.
  Q_INVOKABLE void openChapter(int id);
  Q_INVOKABLE void openAct(const QString& code, bool follow = false);
  Q_INVOKABLE void back();
  // The new position among the act rows (after the chapter rows), or -1.
  Q_INVOKABLE int moveSelection(int delta);
  Q_INVOKABLE bool inSimulation(const QString& code) const;
  // Adds or removes `code`; `docked` when the panel stands beside the list.
  Q_INVOKABLE void toggleAct(const QString& code, bool docked);
  Q_INVOKABLE void toggleSelected(bool docked);
  Q_INVOKABLE bool isFavorite(int chapterId) const;
  Q_INVOKABLE void toggleFavorite(int chapterId);
  Q_INVOKABLE void copyCode(const QString& code);
  Q_INVOKABLE void setDate(const QDate& date);
  Q_INVOKABLE QVariantList filterRelated(const QVariantList& acts, const QString& filter) const;
  // Runs the action of the message that carried `id`.
  Q_INVOKABLE void runMessageAction(int id);

  void dispose() override;

 signals:
  // Each part of the explorer's state, told when what it shows changed:
  // the reference's subtitle, the search (the query, whether it searches),
  // the list's state and texts, the selection, the sheet's state and texts,
  // the way back. The sheet and the chapter path have their own signals:
  // the page's views of those are rebuilt only when they change, not on
  // every key typed into the search.
  void subtitleChanged();
  void searchChanged();
  void listChanged();
  void selectionChanged();
  void sheetStateChanged();
  void canGoBackChanged();
  // Any change of the explorer, told after the parts'.
  void changed();
  void sheetChanged();
  void pathChanged();
  // Whether the chapter listed is a favourite: with the favourites or the
  // path.
  void favoriteChanged();
  // The simulation's count, button label and date, with the simulation.
  void simulationChanged();
  // A transient message; `actionId` is 0 without an action.
  void message(const QString& text, const QString& actionLabel, int actionId);
  // The page should show the simulation panel.
  void simulationRequested();
  // The list shows the answer to another question: it starts at the top.
  void listRestarted();

 private:
  void rebuild();
  void refreshRows();
  void refreshPath();
  void say(const QString& text, const QString& actionLabel = {}, std::function<void()> action = {});
  std::optional<bridge::ReferenceChapter> chapterById(quint32 id) const;
  void setFavorite(const bridge::ReferenceChapter& chapter, bool favorite);

  std::shared_ptr<CcamExplorerController> explorer_;
  std::shared_ptr<FavoriteChaptersController> favorites_;
  std::shared_ptr<SimulationController> simulation_;
  QString routeAct_;
  // What the parts showed when they were last told.
  struct Shown {
    QString subtitle, query;
    bool searching = false;
    ListState listState = ListState::loading;
    QString listMessage, listHint, caption;
    QString selected;
    int selectedIndex = -1;
    SheetState sheetState = SheetState::none;
    QString sheetMessage, sheetNote;
    bool loadingDetails = false;
    bool canGoBack = false;
  };
  Shown shownNow() const;

  ActSheet sheet_;
  Shown shown_;
  QVariantList crumbs_;
  QVariantMap currentChapter_;
  CcamListRows* rows_;
  // The question the rows answer: the search's text or the chapter's id.
  QString listedFor_;
  bool disposed_ = false;
  controllers::MessageActions actions_;
};

}  // namespace tavrel::client::procedure_log::ccam
