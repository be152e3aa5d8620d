#include "app/application.h"

#include <QWidget>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/qt_host.h"

namespace sonavel {

namespace {

// The window whose action an input event starts: the window of the control it goes to. A popup
// (a menu, a list's drop-down) acts for the window it opened from; a shortcut (received by its
// action) for the window its action belongs to, else the window that has the keyboard. Nothing
// for other events.
QWidget* ActingWindow(QObject* receiver, const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Shortcut:
    case QEvent::Drop:
      break;
    default:
      return nullptr;
  }
  QObject* o = receiver;
  while (o && !o->isWidgetType()) o = o->parent();
  auto* w = static_cast<QWidget*>(o);
  while (w && w->window()->windowType() == Qt::Popup) w = w->window()->parentWidget();
  return w ? w->window() : QApplication::activeWindow();
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  ReportError = [this](const std::string& text) {
    // Through the program's host, like every other box; before there is one, nowhere but the
    // error stream.
    if (host_)
      host_->MessageBox(text, "Sonavel", MessageIcon::Error, ButtonOk);
    else
      std::fputs((text + "\n").c_str(), stderr);
  };
}

bool Application::notify(QObject* receiver, QEvent* event) {
  // The boxes of the action belong to its window (also the report of an error it lets through).
  std::optional<BoxOwnerWindow> owner;
  if (host_)
    if (const QWidget* window = ActingWindow(receiver, event)) owner.emplace(*host_, window);
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("Unbekannter Fehler");
  }
  return false;
}

}  // namespace sonavel
