#pragma once

#include <QDBusMessage>
#include <QObject>
#include <optional>

class QWindow;

// The desktop's light or dark preference, and the title bar that follows it.
// On Linux the preference is the desktop portal's "color-scheme" setting
// (1 prefers dark; any other value is light), read at start and followed
// through its change signal; on Windows, the user's app-theme registry value.
//
// Thread rules: main thread only.
namespace tavrel::runner::platform {

enum class ColourScheme { light, dark };

class DesktopColourScheme : public QObject {
  Q_OBJECT

 public:
  explicit DesktopColourScheme(QObject* parent);
  ~DesktopColourScheme() override;

  // Asks for the current value and subscribes to its changes; the answer
  // arrives later through `changed`. Without a portal nothing ever arrives.
  void start();

  // The desktop's preference, absent while it is unknown (no portal, no
  // value, or no answer yet).
  std::optional<ColourScheme> scheme() const { return scheme_; }

 Q_SIGNALS:
  // The preference became known or changed.
  void changed();

 private Q_SLOTS:
  void onSettingChanged(const QDBusMessage& message);

 private:
  void take(const QVariant& value);

  std::optional<ColourScheme> scheme_;
};

// Draws `window`'s title bar in `scheme` where the window system lets the
// application choose (X11: the _GTK_THEME_VARIANT property); elsewhere
// nothing. Creates the native window when it does not exist yet.
void apply_title_bar_theme(QWindow& window, ColourScheme scheme);

}  // namespace tavrel::runner::platform
