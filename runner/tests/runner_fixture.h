#pragma once

// Runs the runner's start function in this process, on the offscreen
// platform, and records what the window showed once the interface's start
// had ended. Each case runs in a process of its own (one QApplication per
// process); the executable sits beside data/ and the core library, as the
// runner does.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runner/runner_start.h"
#include "runner/services/platform_service_names.h"

namespace tavrel::runner::testing {

// What a case saw of the window while the start function ran.
struct Seen {
  bool visibleAtCreation = true;
  bool shownBeforeReady = false;
  bool everShown = false;
  bool started = false;      // the interface's start reached the application
  bool startFailed = false;  // it ended at the start-up error screen
  bool coreMapped = false;   // bin/liborvane_core.so, when the start ended
  QString title;
  QPoint position;
  QSize logicalSize;
  QSize physicalSize;
  QImage frame;
  QStringList texts;  // every visible text item's text, when the start ended
  QStringList arguments;
  QStringList services;  // the registry's service properties: name=class
  QString colorScheme;
  int iconSizes = 0;
  QString standardError;  // what the process wrote there meanwhile
};

inline bool coreLibraryMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/liborvane_core.so");
}

inline QStringList visibleTexts(QQuickItem* root) {
  QStringList texts;
  if (root == nullptr) return texts;
  for (QQuickItem* item : root->findChildren<QQuickItem*>()) {
    if (!item->isVisible() || std::string(item->metaObject()->className()) != "QQuickText")
      continue;
    const QString text = item->property("text").toString();
    if (!text.isEmpty()) texts << text;
  }
  return texts;
}

// Where a case's frame is kept for people to look at: the build's artefacts,
// and $TAVREL_SCREENSHOT_DIR too when it is set (beside the interface's
// own grabs).
inline void keepFrame(const QImage& frame, const char* name) {
  const QString file = QString::fromUtf8(name) + QStringLiteral(".png");
  for (const QString& folder :
       {QString::fromUtf8(TAVREL_ARTIFACTS_DIR), qEnvironmentVariable("TAVREL_SCREENSHOT_DIR")}) {
    if (folder.isEmpty()) continue;
    QDir().mkpath(folder);
    frame.save(QDir(folder).filePath(file));
  }
}

// Standard error goes to a file while it lives.
class CapturedStandardError {
 public:
  CapturedStandardError() {
    file_.open();
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(file_.handle(), 2);
  }
  ~CapturedStandardError() { restore(); }
  QString text() {
    restore();
    file_.seek(0);
    return QString::fromLocal8Bit(file_.readAll());
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  QTemporaryFile file_;
  int saved_ = -1;
};

// The offscreen platform's own screen is smaller than the window: this
// process's cases get one that holds it, at 150 % too, as a desktop's would.
inline void use_large_offscreen_screen() {
  if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
  static QTemporaryFile screens;
  if (!screens.open()) return;
  screens.write(R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 2560,
                   "height": 1600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  screens.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
}

// Runs start() with `arguments` after the program name, the core's data in
// `dataDir` (a fresh folder when empty); `tweak` may change the view before
// the interface loads. Once the interface's start has ended, the window is
// recorded and closed.
inline int run_runner(const std::vector<std::string>& arguments, Seen& seen,
                      const std::function<void(QQuickView&)>& tweak = {}, QString dataDir = {}) {
  QTemporaryDir fresh;
  if (dataDir.isEmpty()) dataDir = fresh.path();
  qputenv("OV_DATA_DIR", dataDir.toUtf8());
  use_large_offscreen_screen();
  std::vector<std::string> storage{"orvane"};
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : storage) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(storage.size());
  StartHooks hooks;
  hooks.viewCreated = [&](QQuickView& view) {
    seen.visibleAtCreation = view.isVisible();
    seen.arguments = view.engine()->property(platform_services::kArgumentsProperty).toStringList();
    if (auto* registry =
            view.engine()->property(platform_services::kRegistryProperty).value<QObject*>()) {
      const QMetaObject* meta = registry->metaObject();
      for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(registry);
        if (auto* service = value.value<QObject*>()) {
          seen.services << QString::fromLatin1(meta->property(i).name()) + QLatin1Char('=') +
                               QString::fromLatin1(service->metaObject()->className());
        }
      }
      seen.colorScheme = registry->property(platform_services::kColorScheme).toString();
    }
    seen.iconSizes = static_cast<int>(QGuiApplication::windowIcon().availableSizes().size());
    QObject::connect(&view, &QWindow::visibleChanged, &view, [&seen, &view](bool visible) {
      if (!visible) return;
      seen.everShown = true;
      if (view.status() != QQuickView::Ready) seen.shownBeforeReady = true;
    });
    // Once the window draws, wait for the interface's start to end, then
    // record the window and close it.
    auto poll = std::make_shared<QTimer>();
    poll->setInterval(20);
    QObject::connect(poll.get(), &QTimer::timeout, &view, [&seen, &view, poll] {
      QQuickItem* root = view.rootObject();
      if (root == nullptr) return;
      seen.started = root->property("started").toBool();
      seen.startFailed = root->property("startFailed").toBool();
      if (!seen.started && !seen.startFailed) return;
      poll->stop();
      // One more turn of the loop: the screen the start ended on is built.
      QTimer::singleShot(50, &view, [&seen, &view] {
        seen.coreMapped = coreLibraryMapped();
        seen.title = view.title();
        seen.position = view.position();
        seen.logicalSize = view.size();
        seen.physicalSize = view.size() * view.devicePixelRatio();
        seen.frame = view.grabWindow();
        seen.texts = visibleTexts(view.rootObject());
        view.close();
      });
    });
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [poll] {
      if (!poll->isActive()) poll->start();
    });
    if (tweak) tweak(view);
  };
  CapturedStandardError captured;
  const int code = start(argc, argv.data(), hooks);
  seen.standardError = captured.text();
  return code;
}

inline bool has_several_colours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) {
      colours.insert(image.pixel(x, y));
      if (colours.size() > 1) return true;
    }
  }
  return false;
}

// The start-up error screen's texts.
inline const QStringList kErrorScreenTexts{
    QStringLiteral("Impossible de démarrer Tavrel"),
    QStringLiteral("Les données de l\u2019app sont inaccessibles. Vérifiez qu\u2019aucune autre "
                   "fenêtre de Tavrel n\u2019est ouverte, puis relancez l\u2019app.")};

}  // namespace tavrel::runner::testing
