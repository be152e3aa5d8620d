// Small things every window of the program does alike.
#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/qt/qt_text.h"

namespace sonavel {

// The part of the screen a window is centred on: the free area (without the desktop's panels),
// or the whole screen (the splash, which stands in front of everything).
enum class ScreenArea { Free, Whole };

// Places a window in the middle of the screen's free area (or of the whole screen).
inline void CentreOnScreen(QWidget& window, ScreenArea area = ScreenArea::Free) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window.move((area == ScreenArea::Free ? screen->availableGeometry() : screen->geometry()).center() -
                window.rect().center());
}

// Places a window over the middle of another.
inline void CentreOver(QWidget& window, const QWidget& other) {
  window.move(other.frameGeometry().center() - window.rect().center());
}

}  // namespace sonavel
