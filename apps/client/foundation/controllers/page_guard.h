#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

// Whether the page that started a multi-step action is still on screen when
// the action resumes after an await: the page item is alive and not hidden.
// A continuation that would open a dialog, show a message or navigate
// checks `shown()` first, so nothing surfaces over a page the user has left.
//
// Thread rules: the application's thread only.
namespace tavrel::client::controllers {

class PageGuard {
 public:
  // `page` is borrowed and may go at any time; null is never shown.
  explicit PageGuard(QObject* page) : page_(page) {}

  bool shown() const {
    if (page_.isNull()) return false;
    // Items say so through their `visible` property; other objects have none.
    const QVariant visible = page_->property("visible");
    return !visible.isValid() || visible.toBool();
  }
  QObject* page() const { return page_.data(); }

 private:
  QPointer<QObject> page_;
};

}  // namespace tavrel::client::controllers
