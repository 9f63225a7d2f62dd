/*
 * Turns the state of three shared controllers into the properties, signals and row list that QML
 * reads, and sends the page's actions back to them. A change in the explorer goes through
 * `rebuild()`, which renews the cached sheet, path and rows, then compares a snapshot of the other
 * values with the last one and signals just the groups that differ. A change in the favourites or
 * the simulation renews only the rows. Actions rarely touch state here: they call a controller,
 * whose `changed` signal brings the result back. Once `dispose()` has set `disposed_`, these
 * updates and the calls into the controllers that change something stop.
 */
#include "client/modules/procedure_log/presentation/ccam/ccam_page_model.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <tuple>
#include <utility>

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/error_message.h"
#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/ccam/act_sheet_model.h"
#include "client/modules/procedure_log/presentation/ccam/explorer/ccam_crumb.h"
#include "client/modules/procedure_log/presentation/ccam/explorer/ccam_explorer_controller.h"
#include "client/modules/procedure_log/presentation/ccam/favorites/favorite_chapters_controller.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_rules.h"

namespace tavrel::client::procedure_log::ccam {

namespace {

template <class T>
const std::vector<T>& itemsOf(const bridge::List<T>& list) {
  // The empty vector is static because a reference to it is returned; a null list thus reads as
  // one without items.
  static const std::vector<T> empty;
  return list ? *list : empty;
}

QString chapterOverline(const bridge::ReferenceChapter& chapter) {
  return chapter.code() + QStringLiteral(" · ") + l10n::ccamActCount(chapter.actCount());
}

QVariantMap chapterRow(const bridge::ReferenceChapter& chapter) {
  return {{QStringLiteral("id"), chapter.id()},
          {QStringLiteral("code"), chapter.code()},
          {QStringLiteral("label"), chapter.label()},
          {QStringLiteral("overline"), chapterOverline(chapter)}};
}

const QString kFullSimulation = QStringLiteral("Une simulation compte 30 actes au plus.");
const QString kFavoriteRemoved = QStringLiteral("Chapitre retiré des favoris");

}  // namespace

CcamPageModel::CcamPageModel(std::shared_ptr<CcamExplorerController> explorer,
                             std::shared_ptr<FavoriteChaptersController> favorites,
                             std::shared_ptr<SimulationController> simulation, QString routeAct,
                             QObject* parent)
    : QObject(parent),
      explorer_(std::move(explorer)),
      favorites_(std::move(favorites)),
      simulation_(std::move(simulation)),
      routeAct_(std::move(routeAct)),
      rows_(new CcamListRows(this)) {
  // The explorer starts loading in its own constructor, so changes made before this connection are
  // picked up by the `rebuild()` at the end.
  connect(explorer_.get(), &CcamExplorerController::changed, this, &CcamPageModel::rebuild);
  // The rows show both as well: a favourite's star, an act in the
  // simulation.
  connect(favorites_.get(), &FavoriteChaptersController::changed, this, [this] {
    if (disposed_) return;
    refreshRows();
    emit favoriteChanged();
  });
  connect(simulation_.get(), &SimulationController::changed, this, [this] {
    if (disposed_) return;
    refreshRows();
    emit simulationChanged();
  });
  rebuild();
}

CcamPageModel::~CcamPageModel() = default;

// Runs on each change of the explorer. The order matters: `sheetState()` reads `sheet_`, so the
// sheet must be renewed before the snapshot is taken, or the sheet's state would lag one change
// behind.
void CcamPageModel::rebuild() {
  if (disposed_) return;
  const auto& details = explorer_->details();
  // The explorer keeps the previous details while others load. After going from act A to act B,
  // `details` is still A's while `selected` is B, so the sheet is emptied rather than showing A
  // under B's selection. When the same act is reloaded for another date the codes match, and the
  // old sheet stays up until the answer comes.
  ActSheet sheet = details && explorer_->selected() && details->code() == *explorer_->selected()
                       ? actSheet(*details)
                       : ActSheet();
  if (sheet != sheet_) {
    sheet_ = std::move(sheet);
    emit sheetChanged();
  }
  refreshPath();
  refreshRows();
  const Shown now = shownNow();
  // The new snapshot is stored before any signal goes out, so a slot that leads back into
  // `rebuild()` compares with the current values and does not announce them twice.
  const Shown was = std::exchange(shown_, now);
  if (now.subtitle != was.subtitle) emit subtitleChanged();
  if (std::tie(now.query, now.searching) != std::tie(was.query, was.searching))
    emit searchChanged();
  // The values that share a NOTIFY signal are compared as one group, so a change of several of
  // them is told once. A property added to a group must join its comparison here, or QML will miss
  // its changes.
  if (std::tie(now.listState, now.listMessage, now.listHint, now.caption) !=
      std::tie(was.listState, was.listMessage, was.listHint, was.caption))
    emit listChanged();
  if (std::tie(now.selected, now.selectedIndex) != std::tie(was.selected, was.selectedIndex))
    emit selectionChanged();
  if (std::tie(now.sheetState, now.sheetMessage, now.sheetNote, now.loadingDetails) !=
      std::tie(was.sheetState, was.sheetMessage, was.sheetNote, was.loadingDetails))
    emit sheetStateChanged();
  if (now.canGoBack != was.canGoBack) emit canGoBackChanged();
  emit changed();
}

// The values fill `Shown` by position, so their order must be that of its fields. Several
// neighbours are strings: swapping two would still compile and would raise the wrong signals.
CcamPageModel::Shown CcamPageModel::shownNow() const {
  return {subtitle(),     query(),     searching(),      listState(),     listMessage(),
          listHint(),     caption(),   selected(),       selectedIndex(), sheetState(),
          sheetMessage(), sheetNote(), loadingDetails(), canGoBack()};
}

void CcamPageModel::refreshPath() {
  QVariantList crumbs;
  QVariantMap current;
  if (const auto& listing = explorer_->listing()) {
    const auto& path = itemsOf(listing->path());
    // The last chapter of the path is the current one: with three chapters, i = 2 gives 3 == 3. At
    // the root the path is empty, which leaves no crumb and an empty `currentChapter_`.
    for (std::size_t i = 0; i < path.size(); ++i)
      crumbs << QVariant::fromValue(
          CcamCrumb{path[i].id(), path[i].code(), path[i].label(), i + 1 == path.size()});
    if (!path.empty()) current = chapterRow(path.back());
  }
  // The explorer also reports changes that leave the path alone, such as typing in the search;
  // stopping here spares the page from rebuilding its breadcrumb.
  if (crumbs == crumbs_ && current == currentChapter_) return;
  crumbs_ = std::move(crumbs);
  currentChapter_ = std::move(current);
  emit pathChanged();
  // `currentFavorite()` is derived from `currentChapter_`, so a new path can change it even though
  // the favourites did not.
  emit favoriteChanged();
}

bool CcamPageModel::currentFavorite() const {
  const QVariant id = currentChapter_.value(QStringLiteral("id"));
  // At the root the map has no id, so the value is invalid and the answer is false; without this
  // test, `toInt()` would give 0 and chapter 0 would be looked up.
  return id.isValid() && isFavorite(id.toInt());
}

// Builds the whole list afresh, in the order favourites (root only), sub-chapters, acts, and hands
// it to `rows_`. During a search only the acts remain. It then decides whether the view must go
// back to the top.
void CcamPageModel::refreshRows() {
  using Row = CcamListRows::Row;
  std::vector<Row> next;
  const auto& listing = explorer_->listing();
  const bool root = listing && itemsOf(listing->path()).empty();
  const auto chapterRowOf = [this](const bridge::ReferenceChapter& chapter,
                                   CcamListRows::Kind kind) {
    Row row;
    row.kind = kind;
    row.chapterId = static_cast<int>(chapter.id());
    row.code = chapter.code();
    row.label = chapter.label();
    row.overline = chapterOverline(chapter);
    row.favorite = favorites_->contains(chapter.id());
    return row;
  };
  if (!searching() && listing) {
    if (root)
      for (const auto& chapter : favorites_->favorites())
        next.push_back(chapterRowOf(chapter, CcamListRows::Kind::favorite));
    const bool afterFavorites = !next.empty();
    for (const auto& chapter : itemsOf(listing->children())) {
      next.push_back(chapterRowOf(chapter, CcamListRows::Kind::chapter));
      // Marks the first chapter that follows the favourites. With two favourites, the chapter at
      // index 2 sees a favourite at index 1 and starts the section; the one at index 3 sees a
      // chapter and does not. `afterFavorites` must be tested first: without favourites the first
      // chapter makes the size 1, and `size() - 2` would wrap around.
      next.back().sectionStart =
          afterFavorites && next[next.size() - 2].kind == CcamListRows::Kind::favorite;
    }
  }
  const formatting::AppFormats formats;
  const auto selected = explorer_->selected();
  for (const auto& act : explorer_->acts()) {
    Row row;
    row.code = act.code();
    row.label = act.label();
    row.complementary = act.kind() == bridge::ActKind::complementary;
    if (act.price()) row.amount = formats.money(*act.price());
    row.selected = selected && *selected == act.code();
    row.inSimulation = simulation_->contains(act.code());
    next.push_back(std::move(row));
  }
  // Must be read before `apply()` replaces the rows, since the comparison below needs the previous
  // value.
  const bool hadFavorites = rows_->hasFavorites();
  rows_->apply(std::move(next));

  // A new answer starts at the top, as does the root when its "Favoris"
  // heading comes or goes; a new state of the same answer stays put.
  if (rows_->hasFavorites() != hadFavorites) {
    emit listRestarted();
    return;
  }
  // While loading, the rows still answer the previous question, so `listedFor_` is kept and the
  // restart waits for the answer.
  if (explorer_->loading()) return;
  // The prefix keeps searches and chapters apart: searching "12" gives "?12", chapter 12 gives
  // "#12" and the root "#". Reloading chapter 12 for another date gives "#12" again, so the scroll
  // position is kept.
  QString listedFor;
  if (searching())
    listedFor = QStringLiteral("?") + explorer_->query().trimmed();
  else if (listing)
    listedFor = root ? QStringLiteral("#")
                     : QStringLiteral("#%1").arg(itemsOf(listing->path()).back().id());
  if (listedFor == listedFor_) return;
  listedFor_ = listedFor;
  emit listRestarted();
}

QString CcamPageModel::subtitle() const { return referenceSubtitle(explorer_->info()); }
QString CcamPageModel::query() const { return explorer_->query(); }
bool CcamPageModel::searching() const { return explorer_->searching(); }

// The wait and the failure take over the list only when there is nothing to show; otherwise the
// rows already there stay visible. `empty` is kept for searches: a chapter with neither
// sub-chapters nor acts still counts as `list`.
CcamPageModel::ListState CcamPageModel::listState() const {
  const bool nothing = explorer_->acts().empty() && chapterRows().isEmpty();
  if (explorer_->error() && nothing) return ListState::error;
  if (explorer_->loading() && nothing) return ListState::loading;
  if (searching() && explorer_->acts().empty()) return ListState::empty;
  return ListState::list;
}

QString CcamPageModel::listMessage() const {
  const ListState state = listState();
  // The error can be dereferenced because `listState()` returns `error` only when one is set.
  if (state == ListState::error) return errors::errorMessage(*explorer_->error());
  if (state == ListState::empty) return l10n::ccamNoResults(explorer_->query().trimmed());
  return {};
}

QString CcamPageModel::listHint() const {
  if (listState() != ListState::empty) return {};
  return QStringLiteral("Vérifiez l\u2019orthographe ou cherchez par code, par exemple NDCA002.");
}

QString CcamPageModel::caption() const {
  if (!searching()) return {};
  return resultCaption(static_cast<int>(explorer_->results().size()), explorer_->loading(),
                       static_cast<int>(CcamExplorerController::kSearchLimit));
}

QVariantList CcamPageModel::favoriteRows() const {
  QVariantList rows;
  const auto& listing = explorer_->listing();
  if (searching() || !listing || !itemsOf(listing->path()).empty()) return rows;
  for (const auto& chapter : favorites_->favorites()) rows << chapterRow(chapter);
  return rows;
}

QVariantList CcamPageModel::chapterRows() const {
  QVariantList rows;
  const auto& listing = explorer_->listing();
  if (searching() || !listing) return rows;
  for (const auto& chapter : itemsOf(listing->children())) rows << chapterRow(chapter);
  return rows;
}

QString CcamPageModel::selected() const { return explorer_->selected().value_or(QString()); }

// Counts among the acts alone, not among all rows. The result is -1 also when the selected act is
// not in the list, as after following a related act from the sheet.
int CcamPageModel::selectedIndex() const {
  const auto selected = explorer_->selected();
  if (!selected) return -1;
  const auto acts = explorer_->acts();
  for (std::size_t i = 0; i < acts.size(); ++i)
    if (acts[i].code() == *selected) return static_cast<int>(i);
  return -1;
}

// The order of the tests decides: a sheet at hand wins over a running load, so a reload does not
// blank it. With no sheet, no load and no error, the explorer was answered without details for the
// act, which reads as not in force.
CcamPageModel::SheetState CcamPageModel::sheetState() const {
  if (!explorer_->selected()) return SheetState::none;
  if (!sheet_.isEmpty()) return SheetState::sheet;
  if (explorer_->loadingDetails()) return SheetState::loading;
  if (!explorer_->detailsError()) return SheetState::notInForce;
  return SheetState::error;
}

QString CcamPageModel::sheetMessage() const {
  const SheetState state = sheetState();
  if (state == SheetState::none) return QStringLiteral("Aucun acte sélectionné");
  if (state == SheetState::notInForce) return l10n::ccamActNotInForce(selected());
  if (state == SheetState::error) return errors::errorMessage(*explorer_->detailsError());
  return {};
}

QString CcamPageModel::sheetNote() const {
  if (sheetState() != SheetState::none) return {};
  return QStringLiteral("Choisissez un acte dans la liste pour afficher sa fiche.");
}

bool CcamPageModel::loadingDetails() const { return explorer_->loadingDetails(); }
bool CcamPageModel::canGoBack() const { return explorer_->canGoBack(); }
int CcamPageModel::simulationCount() const { return simulation_->count(); }

QString CcamPageModel::simulationLabel() const {
  if (simulation_->isEmpty()) return QStringLiteral("Simulation");
  return QStringLiteral("Simulation · ") + QString::number(simulation_->count());
}

QObject* CcamPageModel::simulationObject() const { return simulation_.get(); }

QObject* CcamPageModel::profilesObject() const { return explorer_->profiles(); }

QDate CcamPageModel::date() const { return simulation_->qdate(); }

void CcamPageModel::search(const QString& text) {
  if (!disposed_) explorer_->search(text);
}

void CcamPageModel::openChapter(int id) {
  if (disposed_) return;
  // A negative id becomes no id, which the explorer takes as the root; cast directly, -1 would
  // become 4294967295.
  explorer_->openChapter(id < 0 ? std::nullopt : std::optional<quint32>(static_cast<quint32>(id)));
}

void CcamPageModel::openAct(const QString& code, bool follow) {
  // Codes are compared exactly elsewhere, so what was typed is normalised first: " ndca002 "
  // becomes "NDCA002".
  if (!disposed_) explorer_->select(code.trimmed().toUpper(), follow);
}

void CcamPageModel::back() {
  if (!disposed_) explorer_->back();
}

int CcamPageModel::moveSelection(int delta) {
  if (disposed_) return -1;
  return explorer_->moveSelection(delta).value_or(-1);
}

bool CcamPageModel::inSimulation(const QString& code) const { return simulation_->contains(code); }

// The rows and the count are not updated here: they follow from the simulation's `changed` signal.
void CcamPageModel::toggleAct(const QString& code, bool docked) {
  if (disposed_ || code.isEmpty()) return;
  if (simulation_->contains(code)) {
    simulation_->remove(code);
    return;
  }
  // A refused `add()` is explained only when the simulation is full; other refusals stay silent.
  if (!simulation_->add(code, explorer_->labelOf(code))) {
    if (simulation_->isFull()) say(kFullSimulation);
    return;
  }
  // With the panel docked the user sees the act arrive, so the message, with its action to show
  // the panel, is given only otherwise.
  if (!docked)
    say(l10n::simulationAdded(code), QStringLiteral("Afficher"),
        [this] { emit simulationRequested(); });
}

void CcamPageModel::toggleSelected(bool docked) {
  if (const auto code = explorer_->selected()) toggleAct(*code, docked);
}

bool CcamPageModel::isFavorite(int chapterId) const {
  return chapterId >= 0 && favorites_->contains(static_cast<quint32>(chapterId));
}

// QML passes only an id, while the favourites controller takes the whole chapter, so it is looked
// up in what the page can show: the favourites, the listed sub-chapters and the path, which holds
// the current chapter. An id found in none of them gives nothing, and `toggleFavorite()` then does
// nothing.
std::optional<bridge::ReferenceChapter> CcamPageModel::chapterById(quint32 id) const {
  for (const auto& chapter : favorites_->favorites())
    if (chapter.id() == id) return chapter;
  if (const auto& listing = explorer_->listing()) {
    for (const auto& chapter : itemsOf(listing->children()))
      if (chapter.id() == id) return chapter;
    for (const auto& chapter : itemsOf(listing->path()))
      if (chapter.id() == id) return chapter;
  }
  return std::nullopt;
}

void CcamPageModel::toggleFavorite(int chapterId) {
  if (disposed_ || chapterId < 0) return;
  const auto chapter = chapterById(static_cast<quint32>(chapterId));
  if (!chapter) return;
  setFavorite(*chapter, !favorites_->contains(chapter->id()));
}

void CcamPageModel::setFavorite(const bridge::ReferenceChapter& chapter, bool favorite) {
  // The continuation is bound to the application object, so it can still run after this model is
  // gone. `self` must therefore be tested before `disposed_`, which is itself read through `this`.
  QPointer<CcamPageModel> self(this);
  favorites_->setFavorite(chapter, favorite)
      .then(QCoreApplication::instance(),
            [self, this, chapter, favorite](bridge::Result<void> stored) {
              if (!self || disposed_) return;
              if (!stored) return say(errors::errorMessage(stored.error()));
              // Only a removal is announced, because it offers an undo. The undo holds its own
              // copy of the chapter, as `chapterById()` might no longer find it, and comes back
              // here with `favorite` true, which ends without a message.
              if (!favorite)
                say(kFavoriteRemoved, QStringLiteral("Annuler"),
                    [this, chapter] { setFavorite(chapter, true); });
            });
}

void CcamPageModel::copyCode(const QString& code) {
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(code);
  if (!disposed_) say(l10n::ccamCodeCopied(code));
}

void CcamPageModel::setDate(const QDate& date) {
  // The simulation owns the date. Setting it there makes the explorer, which listens to the
  // simulation, reload its list and details for the new day.
  if (!disposed_ && date.isValid()) simulation_->setQDate(date);
}

QVariantList CcamPageModel::filterRelated(const QVariantList& acts, const QString& filter) const {
  return filteredRelatedActs(acts, filter);
}

void CcamPageModel::say(const QString& text, const QString& actionLabel,
                        std::function<void()> action) {
  // The callback stays in `actions_` and only its id travels with the signal; QML hands that id
  // back to `runMessageAction()`.
  emit message(text, actionLabel, actions_.offer(std::move(action)));
}

void CcamPageModel::runMessageAction(int id) { actions_.run(id); }

void CcamPageModel::dispose() {
  // The flag is set first so that a signal raised while the controllers shut down is ignored. The
  // simulation is not disposed here and may go on signalling, which the same flag covers.
  disposed_ = true;
  actions_.dispose();
  explorer_->dispose();
  favorites_->dispose();
}

}  // namespace tavrel::client::procedure_log::ccam
