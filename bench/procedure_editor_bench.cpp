// The procedure editor's panel on the real core, offscreen with the
// software renderer at 540 × 900 (manual time):
//   KeystrokeToFrame  from a key pressed in "Nom" (a letter, then Backspace,
//                     in turns) to the end of the next frame; counters
//                     median_ms and p95_ms. Goal: a median under 16 ms.
// The procedure holds eight acts priced on the seeder's small nomenclature
// and fifty payments; its data folder is a temporary one the seeder filled.
// The editor's clock is a manual one, so no automatic save runs meanwhile.
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"
#include "client/modules/procedure_log/presentation/editor/tests/host/editor_fixture.h"
#include "offscreen_gui.h"
#include "seeded_vault.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace {

using tavrel::client::procedure_editor::ProcedureEditorController;
using tavrel::client::procedure_editor::testing::EditorFixture;
using tavrel::client::procedure_editor::testing::ExistingVault;

constexpr int kPayments = 50;

QQuickItem* findNamed(QQuickItem* item, const QString& name) {
  if (item->objectName() == name && item->isVisible()) return item;
  for (QQuickItem* child : item->childItems()) {
    if (auto* found = findNamed(child, name)) return found;
  }
  return nullptr;
}

// The seeded core, the fixture procedure and its panel, shown.
class Editor {
 public:
  bool start(QString* why) {
    const auto seeded = tavrel::testing::seedReference(data_.path(), QStringLiteral("editor"));
    if (!seeded) return fail(why, "the seeder failed");
    if (!fixture_.start(data_.path(), true, ExistingVault{seeded->pin, seeded->deviceSecret})) {
      *why = fixture_.error();
      return false;
    }
    controller_ = fixture_.openFixture(kPayments);
    if (!controller_) return fail(why, "the fixture procedure is not stored");
    (void)QTest::qWaitFor([&] { return controller_->hasQuote(); }, 60000);
    if (!controller_->hasQuote()) return fail(why, "no quote");

    view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    view_.setInitialProperties({{"controller", QVariant::fromValue(controller_)}});
    view_.setSource(QUrl(QStringLiteral(
        "qrc:/qt/qml/OrvaneProcedureLog/presentation/editor/ProcedureEditorPanel.qml")));
    if (view_.status() != QQuickView::Ready) return fail(why, "the panel does not load");
    view_.resize(540, 900);
    view_.show();
    if (!QTest::qWaitForWindowExposed(&view_)) return fail(why, "the window is not shown");
    QQuickItem* field = findNamed(view_.rootObject(), QStringLiteral("lastName"));
    if (!field) return fail(why, "no \"Nom\" field");
    auto* input = field->property("input").value<QQuickItem*>();
    if (!input) return fail(why, "no input in \"Nom\"");
    input->forceActiveFocus();
    QTest::qWait(300);
    if (!input->hasActiveFocus()) return fail(why, "\"Nom\" takes no focus");
    return true;
  }

  void stop() {
    if (controller_) controller_->dispose();
  }

  // Presses `key` and waits for the end of the next frame: its seconds, or
  // -1 without a frame.
  double keyToFrame(Qt::Key key, char text) {
    QElapsedTimer clock;
    double seconds = -1;
    auto frames = QObject::connect(
        &view_, &QQuickWindow::frameSwapped, &view_,
        [&] {
          if (seconds < 0) seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        },
        Qt::DirectConnection);
    clock.start();
    if (text != 0) {
      QTest::keyClick(&view_, text);
    } else {
      QTest::keyClick(&view_, key);
    }
    (void)QTest::qWaitFor([&] { return seconds >= 0; }, 30000);
    QObject::disconnect(frames);
    return seconds;
  }

  ProcedureEditorController& controller() { return *controller_; }

 private:
  static bool fail(QString* why, const char* text) {
    *why = QString::fromLatin1(text);
    return false;
  }

  QTemporaryDir data_;
  EditorFixture fixture_{nullptr};
  ProcedureEditorController* controller_ = nullptr;
  QQuickView view_;
};

// Made by the benchmark; gone before the application.
std::unique_ptr<Editor> editor;

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

void KeystrokeToFrame(benchmark::State& state) {
  static QString why;
  if (!editor && why.isEmpty()) {
    editor = std::make_unique<Editor>();
    if (!editor->start(&why)) editor.reset();
  }
  if (!editor) {
    state.SkipWithError(why.toStdString().c_str());
    return;
  }
  const QString before = editor->controller().input().lastName();
  std::vector<double> millis;
  bool typed = false;
  for (auto _ : state) {
    typed = !typed;
    const double seconds =
        typed ? editor->keyToFrame(Qt::Key_X, 'x') : editor->keyToFrame(Qt::Key_Backspace, 0);
    if (seconds < 0) {
      state.SkipWithError("no frame after the key");
      return;
    }
    if (millis.empty() && editor->controller().input().lastName() == before) {
      state.SkipWithError("the keys do not reach \"Nom\"");
      return;
    }
    millis.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
  }
  state.counters["median_ms"] = percentile(millis, 0.5);
  state.counters["p95_ms"] = percentile(millis, 0.95);
  state.SetLabel(TAVREL_BUILD_FLAGS);
}
BENCHMARK(KeystrokeToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir runtime;
  chooseOffscreen(runtime.path().toUtf8());
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (editor) editor->stop();
  editor.reset();
  return 0;
}
