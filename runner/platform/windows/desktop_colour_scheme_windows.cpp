// The user's app theme from the registry, read again whenever the system
// announces a colour change, and the dark title bar of the window manager.
// Compiled only on Windows.
#include <dwmapi.h>
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWindow>
#include <functional>
#include <optional>

#include "runner/platform/colour_scheme.h"

namespace tavrel::runner::platform {
namespace {

constexpr wchar_t kThemeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";
// DWMWA_USE_IMMERSIVE_DARK_MODE.
constexpr DWORD kDarkModeAttribute = 20;

std::optional<ColourScheme> read_scheme() {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kLightThemeValue, RRF_RT_REG_DWORD, nullptr,
                   &value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value == 0 ? ColourScheme::dark : ColourScheme::light;
}

class ColourChanges : public QAbstractNativeEventFilter {
 public:
  explicit ColourChanges(std::function<void()> changed) : changed_(std::move(changed)) {}
  bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED || msg->message == WM_SETTINGCHANGE) {
      changed_();
    }
    return false;
  }

 private:
  std::function<void()> changed_;
};

}  // namespace

DesktopColourScheme::DesktopColourScheme(QObject* parent) : QObject(parent) {}
DesktopColourScheme::~DesktopColourScheme() = default;

void DesktopColourScheme::start() {
  scheme_ = read_scheme();
  if (scheme_) Q_EMIT changed();
  // Owned by the application for the rest of the process.
  QCoreApplication::instance()->installNativeEventFilter(new ColourChanges([this] {
    const std::optional<ColourScheme> now = read_scheme();
    if (now && now != scheme_) {
      scheme_ = now;
      Q_EMIT changed();
    }
  }));
}

void DesktopColourScheme::onSettingChanged(const QDBusMessage&) {}

void apply_title_bar_theme(QWindow& window, ColourScheme scheme) {
  const BOOL dark = scheme == ColourScheme::dark ? TRUE : FALSE;
  DwmSetWindowAttribute(reinterpret_cast<HWND>(window.winId()), kDarkModeAttribute, &dark,
                        sizeof dark);
}

}  // namespace tavrel::runner::platform
