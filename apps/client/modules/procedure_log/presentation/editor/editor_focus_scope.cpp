/*
 * Runs keyboard movement inside the editor by filtering key presses on the window that holds it.
 * Tab and Backtab walk a list rebuilt at each press from the visible item tree, sorted by the
 * stops attached to items, and wrap at its ends. Escape becomes a signal unless a list is open
 * around the focus. Separately, each change of the window's focus item scrolls the field into
 * view. The filter and the focus connection follow the item from window to window.
 */
#include "client/modules/procedure_log/presentation/editor/editor_focus_scope.h"

#include <QtQml/qqml.h>

#include <QKeyEvent>
#include <QQuickWindow>
#include <algorithm>

#include "client/modules/procedure_log/presentation/editor/editor_tab_stop.h"

namespace tavrel::client::procedure_editor {
namespace {

// Items after every field sort with this stop.
constexpr int kAfterFields = 1 << 20;
// The room kept between a revealed field and the scroller's edges, the
// cards' own margin.
constexpr qreal kRevealMargin = 16;

struct Candidate {
  int stop;
  std::size_t reading;
  QQuickItem* item;
};

// Items without an area are left out, since focus on them could not be seen.
bool takesTab(const QQuickItem* item) {
  return item->activeFocusOnTab() && item->isVisible() && item->isEnabled() && item->width() > 0 &&
         item->height() > 0;
}

}  // namespace

EditorFocusScope::EditorFocusScope(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemIsFocusScope, true);
}

EditorFocusScope::~EditorFocusScope() {
  if (window_) window_->removeEventFilter(this);
  // The item's own destructor still moves the window's focus, after this
  // part of the object is gone.
  disconnect(focusWatch_);
}

void EditorFocusScope::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemSceneChange) {
    // The old window is released before window_ is overwritten; the new one is null when the item
    // leaves its scene.
    if (window_) window_->removeEventFilter(this);
    disconnect(focusWatch_);
    window_ = value.window;
    if (window_) {
      window_->installEventFilter(this);
      focusWatch_ = connect(window_, &QQuickWindow::activeFocusItemChanged, this,
                            [this] { reveal(window_ ? window_->activeFocusItem() : nullptr); });
    }
  }
  QQuickItem::itemChange(change, value);
}

void EditorFocusScope::setScroller(QQuickItem* scroller) {
  if (scroller_ == scroller) return;
  scroller_ = scroller;
  emit scrollerChanged();
}

void EditorFocusScope::reveal(QQuickItem* focused) {
  if (!scroller_ || !focused || !isVisible()) return;
  auto* content = scroller_->property("contentItem").value<QQuickItem*>();
  // Focus outside the scrolled content, such as in a header, must not move the scroller.
  if (!content || !content->isAncestorOf(focused)) return;
  const qreal view = scroller_->height();
  // The labelled field around the focused control, label included, when
  // it fits in the view; else the control alone.
  QQuickItem* shown = focused;
  for (QQuickItem* at = focused->parentItem(); at && at != content; at = at->parentItem()) {
    if (!at->property("isLabeledField").toBool()) continue;
    // Only the nearest labelled field is considered, fitting or not. In a view 400 high it may be
    // up to 368 high, which leaves 16 on both sides.
    if (at->height() + 2 * kRevealMargin <= view) shown = at;
    break;
  }
  // Content coordinates are those of contentY, so the two can be compared directly.
  QRectF area = shown->mapRectToItem(content, shown->boundingRect());
  // Of a control taller than the view (a long note), the top, where the
  // reading starts.
  area.setHeight(std::min(area.height(), std::max<qreal>(0, view - 2 * kRevealMargin)));
  const qreal top = scroller_->property("contentY").toReal();
  qreal next = top;
  // Scrolls by the least that shows the area with its margin. With contentY 100 and a view of 400,
  // a field starting at 50 gives 34, and one ending at 600 gives 216; one already inside leaves
  // contentY alone.
  if (area.top() - kRevealMargin < top) {
    next = area.top() - kRevealMargin;
  } else if (area.bottom() + kRevealMargin > top + view) {
    next = area.bottom() + kRevealMargin - view;
  }
  // Content shorter than the view would give a negative limit; 0 keeps the clamp's bounds in
  // order.
  const qreal last = std::max<qreal>(0, scroller_->property("contentHeight").toReal() - view);
  next = std::clamp<qreal>(next, 0, last);
  if (next != top) scroller_->setProperty("contentY", next);
}

// The scope counts as holding itself; a null item gives false.
bool EditorFocusScope::holds(const QQuickItem* item) const {
  for (const QQuickItem* at = item; at; at = at->parentItem()) {
    if (at == this) return true;
  }
  return false;
}

std::vector<QQuickItem*> EditorFocusScope::ordered() const {
  std::vector<Candidate> found;
  // Depth first in child order: the reading order Qt Quick's own chain
  // follows. A hidden or disabled branch hides its children too.
  std::vector<std::pair<QQuickItem*, int>> stack;
  const auto children = childItems();
  // The stack pops its last entry first, so children are pushed in reverse to come out in child
  // order.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    stack.push_back({*it, kAfterFields});
  }
  while (!stack.empty()) {
    auto [item, inherited] = stack.back();
    stack.pop_back();
    if (!item->isVisible() || !item->isEnabled()) continue;
    int stop = inherited;
    // Passing false looks for an attached stop without creating one. An item without its own stop
    // takes its parent's: a card with stop 3 gives 3 to its controls, except one that sets 5 for
    // itself.
    if (auto* attached =
            qobject_cast<EditorTabStop*>(qmlAttachedPropertiesObject<EditorTabStop>(item, false))) {
      if (attached->stop() != EditorTabStop::kNone) stop = attached->stop();
    }
    if (takesTab(item)) found.push_back({stop, found.size(), item});
    const auto inner = item->childItems();
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) stack.push_back({*it, stop});
  }
  // Stability keeps items that share a stop in reading order.
  std::stable_sort(found.begin(), found.end(),
                   [](const Candidate& a, const Candidate& b) { return a.stop < b.stop; });
  std::vector<QQuickItem*> items;
  items.reserve(found.size());
  for (const Candidate& c : found) items.push_back(c.item);
  return items;
}

QVariantList EditorFocusScope::tabOrder() const {
  QVariantList list;
  for (QQuickItem* item : ordered()) list.append(QVariant::fromValue(item));
  return list;
}

bool EditorFocusScope::moveFocus(bool forward) {
  const auto items = ordered();
  if (items.empty() || !window_) return false;
  QQuickItem* current = window_->activeFocusItem();
  // The focused item may be inside a focusable control (a text input in
  // its frame): the nearest listed ancestor counts.
  auto at = items.end();
  // Climbs from the focused item to the first listed one and goes no higher than this scope.
  for (QQuickItem* probe = current; probe && at == items.end(); probe = probe->parentItem()) {
    at = std::find(items.begin(), items.end(), probe);
    if (probe == this) break;
  }
  std::size_t next;
  if (at == items.end()) {
    // With no listed item around the focus, Tab enters at the first item and Backtab at the last.
    next = forward ? 0 : items.size() - 1;
  } else {
    const auto index = static_cast<std::size_t>(at - items.begin());
    // Wraps at both ends. Adding the size before subtracting keeps the unsigned index from falling
    // below zero: among 4 items, going back from 0 gives (0 + 4 - 1) % 4 = 3.
    next = forward ? (index + 1) % items.size() : (index + items.size() - 1) % items.size();
  }
  items[next]->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool EditorFocusScope::listOpenAround(const QQuickItem* item) const {
  for (const QQuickItem* at = item; at && at != this; at = at->parentItem()) {
    // An item without this property reads as false, so controls need not declare it.
    if (at->property("listOpen").toBool()) return true;
  }
  return false;
}

bool EditorFocusScope::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::KeyPress && isVisible()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // While a list is open, Escape is left to the control around the focus. A returned true ends
    // the event here, before the focused item receives it.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
        holds(window_->activeFocusItem()) && !listOpenAround(window_->activeFocusItem())) {
      emit escapePressed();
      return true;
    }
    const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    // Shift+Tab may arrive as Backtab or as Tab with Shift, so both forms are accepted.
    const bool backtab = key->key() == Qt::Key_Backtab ||
                         (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if ((tab || backtab) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        holds(window_->activeFocusItem())) {
      // With nothing to focus, the key goes on to the usual handling.
      if (moveFocus(tab)) return true;
    }
  }
  return QQuickItem::eventFilter(watched, event);
}

}  // namespace tavrel::client::procedure_editor
