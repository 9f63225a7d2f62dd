// The runner's start function in this process, on the offscreen platform:
// what the window looks like, when it shows, what the interface receives,
// and how the process ends. Each case runs in a process of its own (one
// QApplication per process); the executable sits in bin/ beside data/.
#include "runner_start.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app_icon.h"
#include "services/platform_service_names.h"

namespace tavrel::runner {
namespace {

// What a case saw of the window while the start function ran.
struct Seen {
  bool visibleAtCreation = true;
  bool shownBeforeReady = false;
  bool everShown = false;
  QString title;
  QPoint position;
  QSize logicalSize;
  QSize physicalSize;
  QImage frame;
  QStringList arguments;
  QStringList services;  // the registry's service properties: name=class
  QString colorScheme;
  int iconSizes = 0;
};

// Runs start() with `arguments` after the program name; `tweak` may change
// the view before the interface loads. Once the first frame is drawn the
// window is recorded and closed.
int run_runner(const std::vector<std::string>& arguments, Seen& seen,
               const std::function<void(QQuickView&)>& tweak = {}) {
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
    auto recorded = std::make_shared<bool>(false);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&seen, &view, recorded] {
      if (*recorded) return;
      *recorded = true;
      QTimer::singleShot(0, &view, [&seen, &view] {
        seen.title = view.title();
        seen.position = view.position();
        seen.logicalSize = view.size();
        seen.physicalSize = view.size() * view.devicePixelRatio();
        seen.frame = view.grabWindow();
        view.close();
      });
    });
    if (tweak) tweak(view);
  };
  return start(argc, argv.data(), hooks);
}

bool has_several_colours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) {
      colours.insert(image.pixel(x, y));
      if (colours.size() > 1) return true;
    }
  }
  return false;
}

TEST(RunnerStart, ShowsTheTitledWindowAtItsPlaceOnceTheInterfaceIsReady) {
  Seen seen;
  EXPECT_EQ(run_runner({}, seen), 0);
  EXPECT_FALSE(seen.visibleAtCreation);
  EXPECT_TRUE(seen.everShown);
  EXPECT_FALSE(seen.shownBeforeReady);
  EXPECT_EQ(seen.title, QStringLiteral("Tavrel"));
  EXPECT_EQ(seen.position, QPoint(10, 10));
  EXPECT_EQ(seen.logicalSize, QSize(1440, 900));
  EXPECT_EQ(seen.frame.size(), QSize(1440, 900));
  EXPECT_TRUE(has_several_colours(seen.frame)) << "the first frame is blank";
  EXPECT_EQ(seen.iconSizes, static_cast<int>(std::size(kIconSizes)));
}

TEST(RunnerStart, ScalesTheWindowByTheScreensPixelRatio) {
  qputenv("QT_SCALE_FACTOR", "1.5");
  Seen seen;
  EXPECT_EQ(run_runner({}, seen), 0);
  EXPECT_EQ(seen.logicalSize, QSize(1440, 900));
  EXPECT_EQ(seen.physicalSize, QSize(2160, 1350));
  EXPECT_EQ(seen.frame.size(), QSize(2160, 1350));
}

TEST(RunnerStart, HandsTheArgumentsAfterTheProgramNameToTheInterface) {
  Seen seen;
  // The shell has removed the quotes of "with space"; \xC3\x28 is not UTF-8.
  EXPECT_EQ(run_runner({"first", "with space", "bad\xC3\x28", "last"}, seen), 0);
  EXPECT_EQ(seen.arguments, (QStringList{QStringLiteral("first"), QStringLiteral("with space"),
                                         QString(), QStringLiteral("last")}));
}

TEST(RunnerStart, HandsThePlatformServicesToTheInterfaceInTheirOrder) {
  Seen seen;
  EXPECT_EQ(run_runner({}, seen), 0);
  EXPECT_EQ(seen.services,
            (QStringList{QStringLiteral("mdns=tavrel::runner::services::MdnsService"),
                         QStringLiteral("fileDialogs=tavrel::runner::services::FileDialogService"),
                         QStringLiteral("secureStore=tavrel::runner::services::SecureStoreService"),
                         QStringLiteral("share=tavrel::runner::services::ShareService"),
                         QStringLiteral("urlOpener=tavrel::runner::services::UrlOpenerService")}));
  // No desktop portal in the test session: the palette decides.
  EXPECT_EQ(seen.colorScheme, QStringLiteral("light"));
}

TEST(RunnerStart, EndsWithOneAndNeverShowsTheWindowWithoutTheInterface) {
  Seen seen;
  const int code = run_runner({}, seen, [](QQuickView& view) {
    // Hide the data folder, where the compiled interface is installed.
    QStringList paths = view.engine()->importPathList();
    paths.removeIf([](const QString& path) { return path.endsWith(QLatin1String("/data")); });
    view.engine()->setImportPathList(paths);
  });
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(seen.everShown);
}

}  // namespace
}  // namespace tavrel::runner
