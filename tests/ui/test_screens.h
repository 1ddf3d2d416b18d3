#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

namespace crvtest {

// The screens of the window tests, side by side: the offscreen platform's
// usual one first, which stays the primary screen, then sizes that desktops
// come in, for the windows that must keep within their screen.
struct TestScreen {
  const char* name;
  int x, width, height;
};
inline constexpr TestScreen kTestScreens[] = {
    {"desk", 0, 800, 800},
    {"laptop", 800, 1366, 768},
    {"netbook", 2166, 1024, 600},
    {"panel", 3190, 640, 480},
};

// The platform's configuration of those screens.
inline QByteArray TestScreenLayout() {
  QByteArray screens;
  for (const TestScreen& screen : kTestScreens) {
    if (!screens.isEmpty()) screens += ',';
    screens += QStringLiteral(R"({"name": "%1", "x": %2, "y": 0, "width": %3, "height": %4, "logicalDpi": 96,)"
                              R"( "logicalBaseDpi": 96, "dpr": 1})")
                   .arg(QLatin1String(screen.name))
                   .arg(screen.x)
                   .arg(screen.width)
                   .arg(screen.height)
                   .toUtf8();
  }
  return R"({"windowFrameMargins": true, "screens": [)" + screens + "]}";
}

inline QScreen* ScreenNamed(const QString& name) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name() == name) return screen;
  return nullptr;
}

}  // namespace crvtest
