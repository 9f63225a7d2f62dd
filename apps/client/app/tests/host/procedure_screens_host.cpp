// The whole interface on a seeded data folder, for the report screens'
// runs: it starts as the runner does, unlocks DIR with the PIN 123456 and
// the device secret in DIR.secret through the client's calls, opens a
// route, and once the page settled grabs the window, dumps what it shows
// and quits.
//
//   procedure_screens_host DIR [--route PATH] [--size WxH] [--theme light|dark]
//       [--tab N|NAME] [--export workbook|summaryCsv|detailCsv --save-dir DIR]
//       [--grab FILE] [--dump FILE]
//
// --tab picks the page's tab (the dashboard's activity, finance or quality,
// the accounting page's recap or detail, or an index). --export runs the
// page's export with the system's save dialog answered by its proposed name
// in the save folder (or "cancel" for a cancel). The dump is JSON: the
// route's controller's properties ("controller"), the visible texts in item
// order ("texts"), the export's outcome, and for the dashboard what its
// sections draw (width, kpis, kpiColumns, chartColumns, charts).
//
// Exit status: 0 done, 1 a step failed (told on stderr), 2 bad arguments.
#include <QtQml/qqmlextensionplugin.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStyleHints>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "client/app/app_navigator.h"
#include "client/app/session/app_session.h"
#include "client/app/startup/startup.h"
#include "client/design_system/app_motion.h"
#include "client/design_system/overlays/overlay_registry.h"
#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/record_list.h"
#include "client/modules/procedure_log/presentation/analytics/sections/section_rows.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/series_chart_item.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/share_chart_item.h"
#include "runner/services/file_dialog_service.h"
#include "runner/services/platform_service_names.h"

// Declared at global scope because the definition is linked in from elsewhere. main() calls it
// before run() builds the engine, so the types of the OrvaneApp module are registered by the time
// Main.qml is loaded.
void qml_register_types_OrvaneApp();

namespace tavrel::client::app {
namespace {

constexpr auto kPin = "123456";
// The default limit of one waitFor() call, not of the whole run. A run makes several waits one
// after another, so it can last longer than 30 seconds without failing.
constexpr int kWaitMs = 30000;

// What parse() read from the command line. An empty string means the option was not given, and
// run() then skips that step; only the route and the size have defaults of their own.
struct Options {
  QString dir;
  QString route = QStringLiteral("/procedures");
  QSize size{1440, 900};
  QString theme;
  QString tab;
  QString exportKind;
  QString saveDir;
  QString grab;
  QString dump;
};

// Ends the process from any depth, so callers may use a pointer or result right after the check
// without an else branch. std::exit does not unwind the stack: the locals of run(), the view among
// them, are not destroyed.
[[noreturn]] void fail(const QString& what) {
  std::fprintf(stderr, "procedure_screens_host: %s\n", qPrintable(what));
  std::exit(1);
}

[[noreturn]] void usage(const QString& what) {
  std::fprintf(stderr,
               "procedure_screens_host: %s\nusage: procedure_screens_host DIR [--route PATH] "
               "[--size WxH] [--theme light|dark] [--tab N|NAME] [--export "
               "workbook|summaryCsv|detailCsv --save-dir DIR] [--grab FILE] [--dump FILE]\n",
               qPrintable(what));
  std::exit(2);
}

// Reads the arguments in one pass, starting at 1 to skip the program's name. When an option is
// repeated the last one wins. The values of --tab and --export are not checked here but in
// tabIndex() and exportKind(), once the page is up.
Options parse(const QStringList& args) {
  Options o;
  for (int i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    // Takes the argument after the option and moves i onto it, so the loop's own step then goes
    // past it. For "DIR --route /x", i is 2 at --route, value() returns args[3] and leaves i at 3,
    // and the loop goes on at 4.
    const auto value = [&]() -> QString {
      if (i + 1 >= args.size()) usage(arg + QStringLiteral(" needs a value"));
      return args[++i];
    };
    if (arg == u"--route") {
      o.route = value();
    } else if (arg == u"--size") {
      // "1440x900" splits into two parts and both convert. "1440" gives one part, so w and h stay
      // false, and "1440x" fails on the empty height; both end in usage().
      const QStringList parts = value().split(u'x');
      bool w = false, h = false;
      if (parts.size() == 2) o.size = QSize(parts[0].toInt(&w), parts[1].toInt(&h));
      if (!w || !h || o.size.width() < 320 || o.size.height() < 240 || o.size.width() > 4000 ||
          o.size.height() > 4000)
        usage(QStringLiteral("--size is WxH, 320x240 to 4000x4000"));
    } else if (arg == u"--theme") {
      o.theme = value();
      if (o.theme != u"light" && o.theme != u"dark") usage(QStringLiteral("--theme light|dark"));
    } else if (arg == u"--tab") {
      o.tab = value();
    } else if (arg == u"--export") {
      o.exportKind = value();
    } else if (arg == u"--save-dir") {
      o.saveDir = value();
    } else if (arg == u"--grab") {
      o.grab = value();
    } else if (arg == u"--dump") {
      o.dump = value();
    } else if (o.dir.isEmpty() && !arg.startsWith(u"--")) {
      // Only the first bare word is the data folder. A second one finds dir already filled and
      // falls through to the unknown argument error.
      o.dir = arg;
    } else {
      usage(QStringLiteral("unknown argument ") + arg);
    }
  }
  if (o.dir.isEmpty()) usage(QStringLiteral("no data folder"));
  if (!o.exportKind.isEmpty() && o.saveDir.isEmpty())
    usage(QStringLiteral("--export needs --save-dir"));
  return o;
}

// Polls the condition while delivering events. main() never enters exec(), so this loop and
// pause() are what let queued calls, timers and QML run. The condition is tested first, so one
// that already holds returns true without any event being handled.
bool waitFor(const std::function<bool()>& done, int ms = kWaitMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    // The 20 ms cap brings control back to the condition and the time limit even when events keep
    // arriving.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Not a sleep: events are handled for the whole time, so bindings, timers and repaints go on.
void pause(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename T>
T await(QFuture<T> future) {
  // Blocking on the future instead would stop the GUI thread's events, which the answer may depend
  // on. Once it is finished, result() returns without waiting.
  if (!waitFor([&] { return future.isFinished(); })) fail(QStringLiteral("a core call hung"));
  return future.result();
}

// The texts of the visible text items inside the window, in item order.
void collectTexts(QQuickItem* item, const QQuickItem* root, QJsonArray& texts) {
  // Stops the whole branch: children of a hidden or fully transparent item are not seen either,
  // even though a child's own opacity may still be 1.
  if (!item->isVisible() || item->opacity() == 0) return;
  // These classes are private to Qt Quick, so they are told apart by their class names rather than
  // by a cast.
  const QByteArray type = item->metaObject()->className();
  if (type == "QQuickText" || type == "QQuickTextInput" || type == "QQuickTextEdit") {
    // Only the item's top-left corner decides. In a window 1440 wide, a text starting at x = 1439
    // is listed, while one starting at 1440 or at -1 is not.
    const QPointF at = item->mapToItem(root, QPointF(0, 0));
    const QString text = item->property("text").toString();
    if (!text.isEmpty() && at.x() >= 0 && at.y() >= 0 && at.x() < root->width() &&
        at.y() < root->height())
      texts.append(text);
  }
  // Children are visited even when this item's own text was left out, since they may lie inside
  // the window when their parent's corner does not.
  for (QQuickItem* child : item->childItems()) collectTexts(child, root, texts);
}

template <typename T>
void collectItems(QQuickItem* item, QList<T*>& found) {
  if (!item->isVisible()) return;
  if (auto* typed = qobject_cast<T*>(item)) found.append(typed);
  for (QQuickItem* child : item->childItems()) collectItems(child, found);
}

// Depth first, the first match wins. Hidden branches are skipped, so an item of the same name on a
// page not shown is not returned; null means nothing visible bears the name.
QQuickItem* visibleNamed(QQuickItem* item, const QString& name) {
  if (!item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = visibleNamed(child, name)) return found;
  return nullptr;
}

// A value as JSON; a registered value type as an object of its
// properties, in lists and maps too.
QJsonValue jsonOf(const QVariant& value) {
  const QMetaType type = value.metaType();
  // Gadgets are value types with declared properties. Each property goes through jsonOf() again,
  // so gadgets nested in gadgets are opened too.
  if (type.flags() & QMetaType::IsGadget) {
    QJsonObject out;
    const QMetaObject* meta = type.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
      const QMetaProperty property = meta->property(i);
      out.insert(QString::fromLatin1(property.name()),
                 jsonOf(property.readOnGadget(value.constData())));
    }
    return out;
  }
  // Lists and maps are walked here because QJsonValue::fromVariant would not open the gadgets
  // inside them. The test is for the exact type, so a QStringList goes to the last line, which
  // makes an array of it as well.
  if (type == QMetaType::fromType<QVariantList>()) {
    QJsonArray out;
    for (const QVariant& item : value.toList()) out.append(jsonOf(item));
    return out;
  }
  if (type == QMetaType::fromType<QVariantMap>()) {
    QJsonObject out;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) out.insert(it.key(), jsonOf(it.value()));
    return out;
  }
  return QJsonValue::fromVariant(value);
}

QJsonObject propertiesOf(const QObject* object) {
  QJsonObject out;
  const QMetaObject* meta = object->metaObject();
  // Starts after QObject's own properties, which leaves out objectName but keeps those of every
  // class between QObject and the controller's.
  for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    const QVariant value = property.read(object);
    // A pointer to another object has no plain JSON form, so it is left out instead of being
    // followed.
    if (value.metaType().flags() & QMetaType::PointerToQObject) continue;
    out.insert(QString::fromLatin1(property.name()), jsonOf(value));
  }
  return out;
}

// What the dashboard's sections draw, as the view laid them out.
void dumpDashboard(QObject* controller, QQuickItem* root, QJsonObject& dump) {
  // Without visible tabs there is no laid out width to ask with, so the dump gets none of the
  // dashboard's keys.
  QQuickItem* tabs = visibleNamed(root, QStringLiteral("analyticsTabs"));
  if (tabs == nullptr) return;
  const double width = tabs->width();
  QVariantMap content;
  // Asks the controller for its blocks at the width the tabs have now, so the column counts read
  // below are those for this window.
  QMetaObject::invokeMethod(controller, "content", Q_RETURN_ARG(QVariantMap, content),
                            Q_ARG(double, width));
  dump.insert(QStringLiteral("width"), width);
  for (const QVariant& block : content.value(QStringLiteral("blocks")).toList()) {
    const QVariantMap map = block.toMap();
    const QString type = map.value(QStringLiteral("type")).toString();
    // Only the first block of each kind is kept: the contains() tests make later kpis and grid
    // blocks pass unread.
    if (type == u"kpis" && !dump.contains(QStringLiteral("kpis"))) {
      QJsonArray kpis;
      for (const QVariant& card : map.value(QStringLiteral("cards")).toList()) {
        const auto c = card.value<procedure_log::analytics::KpiTile>();
        kpis.append(QJsonObject{{"label", c.label},
                                {"value", c.value},
                                {"trend", c.trend.toString()},
                                {"detail", c.detail.toString()}});
      }
      dump.insert(QStringLiteral("kpis"), kpis);
      dump.insert(QStringLiteral("kpiColumns"), map.value(QStringLiteral("columns")).toInt());
    } else if (type == u"grid" && !dump.contains(QStringLiteral("chartColumns"))) {
      dump.insert(QStringLiteral("chartColumns"), map.value(QStringLiteral("columns")).toInt());
    }
  }
  QJsonArray charts;
  QList<QQuickItem*> painted;
  // One walk gathers both chart classes, which keeps them in item order; a walk per class would
  // group them by kind. It is a std::function because the lambda has to call itself.
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (!item->isVisible()) return;
    if (qobject_cast<procedure_log::analytics::SeriesChartItem*>(item) ||
        qobject_cast<procedure_log::analytics::ShareChartItem*>(item))
      painted.append(item);
    for (QQuickItem* child : item->childItems()) walk(child);
  };
  walk(root);
  for (QQuickItem* item : painted) {
    QVariantMap geometry;
    QMetaObject::invokeMethod(item, "geometry", Q_RETURN_ARG(QVariantMap, geometry));
    charts.append(QJsonObject::fromVariantMap(geometry));
  }
  dump.insert(QStringLiteral("charts"), charts);
}

// A name gives its place in its list, so the order of the names must follow the page's tabs:
// "finance" and "detail" both give 1, "quality" gives 2. Anything else must be a number from 0 up,
// or the run ends with status 2.
int tabIndex(const QString& tab) {
  static const QStringList names = {QStringLiteral("activity"), QStringLiteral("finance"),
                                    QStringLiteral("quality")};
  static const QStringList accounting = {QStringLiteral("recap"), QStringLiteral("detail")};
  if (names.contains(tab)) return static_cast<int>(names.indexOf(tab));
  if (accounting.contains(tab)) return static_cast<int>(accounting.indexOf(tab));
  bool ok = false;
  const int index = tab.toInt(&ok);
  if (!ok || index < 0) usage(QStringLiteral("--tab is an index or a tab's name"));
  return index;
}

// The place in the list is the number passed to exportFromView, so the order matters: "detailCsv"
// gives 2.
int exportKind(const QString& kind) {
  static const QStringList kinds = {QStringLiteral("workbook"), QStringLiteral("summaryCsv"),
                                    QStringLiteral("detailCsv")};
  if (!kinds.contains(kind)) usage(QStringLiteral("--export workbook|summaryCsv|detailCsv"));
  return static_cast<int>(kinds.indexOf(kind));
}

// The route's controller: the outlet page's first route-scoped object.
QObject* routeController(AppNavigator& navigator) {
  // The order decides: a page offering both names is driven through "analytics". A page with
  // neither gives null, and run() then dumps its texts without a controller.
  for (const char* name : {"analytics", "controller"}) {
    if (QObject* object = navigator.outletObject(QString::fromLatin1(name))) return object;
  }
  return nullptr;
}

// A property the controller lacks reads as an invalid variant and counts as not busy, so one
// function serves pages without an export. A page without a controller is settled at once.
bool settled(QObject* controller) {
  if (controller == nullptr) return true;
  const QVariant loading = controller->property("loading");
  const QVariant exporting = controller->property("exporting");
  return !(loading.isValid() && loading.toBool()) && !(exporting.isValid() && exporting.toBool());
}

int run(const Options& o) {
  // Set before the interface is loaded, so whatever reads it during the start finds this folder.
  qputenv("OV_DATA_DIR", o.dir.toUtf8());
  // The suffix is joined to DIR as typed: "/tmp/seed" looks for "/tmp/seed.secret", but
  // "/tmp/seed/" looks for "/tmp/seed/.secret".
  QFile secretFile(o.dir + QStringLiteral(".secret"));
  if (!secretFile.open(QIODevice::ReadOnly)) fail(QStringLiteral("no secret beside ") + o.dir);
  const QByteArray secret = secretFile.readAll();

  QQuickView view;
  // The platform services of the runner the interface uses here: the file
  // dialogs, in their test mode.
  QObject registry;
  // Declared after its parent, so it is destroyed first and leaves the parent's child list. In the
  // other order the registry would delete an object on the stack.
  runner::services::FileDialogService dialogs(&registry);
  registry.setProperty(platform_services::kFileDialogs, QVariant::fromValue<QObject*>(&dialogs));
  // The registry and the import path must be in place before setSource(), which creates the
  // interface's objects.
  view.engine()->setProperty(platform_services::kRegistryProperty,
                             QVariant::fromValue<QObject*>(&registry));
  view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(o.size);
  view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/OrvaneApp/Main.qml")));
  if (view.status() != QQuickView::Ready) fail(QStringLiteral("the interface did not load"));
  view.show();
  // Stills: no motion, so a frame shows the final geometry.
  {
    // Creating an object from this import makes the engine load the DesignSystem module, so that
    // the type ids asked for here and for the export can be found.
    QQmlComponent importer(view.engine());
    importer.setData("import QtQuick\nimport DesignSystem\nQtObject {}", QUrl());
    std::unique_ptr<QObject> imported(importer.create());
    const int id = qmlTypeId("DesignSystem", 1, 0, "AppMotion");
    if (auto* motion = view.engine()->singletonInstance<design_system::AppMotion*>(id))
      motion->setForced(1);
  }
  auto* startup = view.rootObject()->findChild<startup::Startup*>();
  if (startup == nullptr) fail(QStringLiteral("no start-up object"));
  // Waits for either end of the start, so a failed start is reported at once instead of after the
  // time limit. The second test then tells the two apart.
  if (!waitFor([&] {
        return startup->stage() == startup::Startup::Stage::Running ||
               startup->stage() == startup::Startup::Stage::Failed;
      }) ||
      startup->stage() != startup::Startup::Stage::Running)
    fail(QStringLiteral("the start did not finish"));
  AppNavigator& navigator = *startup->navigator();

  const auto unlocked = await(bridge::unlock(QString::fromLatin1(kPin), bridge::makeBytes(secret)));
  if (!unlocked) fail(QStringLiteral("unlock: ") + bridge::describe(unlocked.error()));
  if (!navigator.container().get<session::AppSession>()->refresh())
    fail(QStringLiteral("the session did not refresh"));
  if (!o.theme.isEmpty()) navigator.selectTheme(o.theme);
  if (!navigator.go(QStringLiteral("/")) || !navigator.go(o.route))
    fail(QStringLiteral("no route ") + o.route);
  pause(50);
  // Read again after events have run, so a route that was accepted but then led elsewhere fails
  // here instead of yielding a picture of the wrong page.
  if (navigator.path() != o.route) fail(QStringLiteral("the route is ") + navigator.path());

  QObject* controller = routeController(navigator);
  if (!waitFor([&] { return settled(controller); })) fail(QStringLiteral("the page never settled"));
  if (!o.tab.isEmpty() && controller != nullptr) {
    const int index = tabIndex(o.tab);
    const QMetaObject* meta = controller->metaObject();
    // Pages name their tab method differently, so the meta-object is asked first. If chooseTab is
    // missing too, invokeMethod returns false and the run fails.
    const char* method =
        meta->indexOfMethod("chooseSection(int)") >= 0 ? "chooseSection" : "chooseTab";
    if (!QMetaObject::invokeMethod(controller, method, Q_ARG(int, index)))
      fail(QStringLiteral("the page has no tabs"));
    if (!waitFor([&] { return settled(controller); }))
      fail(QStringLiteral("the tab never settled"));
  }

  QJsonObject dump;
  dump.insert(QStringLiteral("route"), navigator.path());
  if (!o.exportKind.isEmpty()) {
    if (controller == nullptr) fail(QStringLiteral("no export on this page"));
    // Checked before the folder is made, so a wrong kind leaves nothing on disk.
    const int kind = exportKind(o.exportKind);
    QDir().mkpath(o.saveDir);
    // The leading dot keeps the log out of the file list below, since QDir::Files without
    // QDir::Hidden skips such names on Unix.
    dialogs.setTestLog(QDir(o.saveDir).filePath(QStringLiteral(".dialog-requests.jsonl")));
    dialogs.setTestAnswers({QVariantMap{{QStringLiteral("folder"), o.saveDir}}});
    // The messenger of this moment, as the page's menu hands it over.
    auto* overlays = view.engine()->singletonInstance<design_system::Overlays*>(
        qmlTypeId("DesignSystem", 1, 0, "Overlays"));
    QQuickItem* host = overlays ? overlays->snackBarHost() : nullptr;
    if (host == nullptr) fail(QStringLiteral("no messenger"));
    if (!QMetaObject::invokeMethod(controller, "exportFromView", Q_ARG(int, kind),
                                   Q_ARG(QQuickItem*, host)))
      fail(QStringLiteral("no export on this page"));
    // Gives the export time to raise its flag; tested at once, settled() could still see the idle
    // state and end the wait too early.
    pause(50);
    if (!waitFor([&] { return settled(controller); }))
      fail(QStringLiteral("the export never ended"));
    QJsonArray files;
    // Lists every plain file in the folder, whichever run wrote it, so the result is exact only
    // for a folder that started empty.
    for (const QString& name : QDir(o.saveDir).entryList(QDir::Files)) files.append(name);
    dump.insert(QStringLiteral("exported"), files);
  }
  // A settled frame: the last answers painted, the palette's blend ended.
  pause(400);
  if (controller != nullptr) {
    dump.insert(QStringLiteral("controller"), propertiesOf(controller));
    if (navigator.outletObject(QStringLiteral("analytics")) == controller)
      dumpDashboard(controller, view.rootObject(), dump);
  }
  QJsonArray texts;
  collectTexts(view.rootObject(), view.rootObject(), texts);
  dump.insert(QStringLiteral("texts"), texts);

  // The image format follows the file name's suffix.
  if (!o.grab.isEmpty() && !view.grabWindow().save(o.grab))
    fail(QStringLiteral("cannot save ") + o.grab);
  if (!o.dump.isEmpty()) {
    QFile file(o.dump);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(dump).toJson(QJsonDocument::Indented)) < 0)
      fail(QStringLiteral("cannot write ") + o.dump);
  }
  // Locks while the view and the engine still exist, then lets the events this causes run before
  // they are destroyed.
  navigator.lock();
  pause(50);
  return 0;
}

}  // namespace
}  // namespace tavrel::client::app

int main(int argc, char** argv) {
  // The interface fonts (the icon font among them) must be known before the
  // application exists, as in every main of the interface.
  if (std::getenv("FONTCONFIG_FILE") == nullptr) {
    // A value set by the caller is kept. The macro is a string literal, joined to the file name at
    // compile time.
    setenv("FONTCONFIG_FILE", TAVREL_FONTS_DIR "/fonts.conf", 1);
  }
  QGuiApplication application(argc, argv);
  // A still has no blinking cursor.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  qml_register_types_OrvaneApp();
  // Parsed only now because arguments() needs the application, which has already taken out Qt's
  // own switches such as -platform.
  const auto options = tavrel::client::app::parse(QCoreApplication::arguments());
  return tavrel::client::app::run(options);
}
