// The host of the desktop program: the local clock, sleeping and event pumping on the one
// user-interface thread, the modal message boxes (with a "Hilfe" button where a help context is
// given, and the check box of the message the user can silence) and help by context number.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "core/host.h"
#include "core/regional.h"

class QAbstractButton;
class QCheckBox;
class QMessageBox;

namespace sonavel {

// The user's regional formats, taken from the system locale.
RegionalFormat RegionalFormatFromSystem();

class QtHost : public Host {
 public:
  QtHost();

  LocalDateTime Now() override;
  double MonotonicSeconds() override;
  void Sleep(int32_t milliseconds) override;
  void ProcessMessages() override;
  int32_t MessageBox(const std::string& text, const std::string& caption, MessageIcon icon, uint32_t buttons,
                     int32_t helpContext = 0) override;
  int32_t CheckBoxMessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                             uint32_t buttons, const std::string& checkBoxText, bool& checked) override;
  void OpenHelp(int32_t context) override;
  std::optional<bool> ControlKeyDown() override;

  // The main window: the owner of a box raised outside every window's action when no other
  // window of the program is in use.
  void SetDialogParent(QWidget* parent) { parent_ = parent; }
  // The window the next box belongs to: the innermost window named by a BoxOwnerWindow that is
  // shown and enabled (the window whose action raised the box). A box stands on top of its
  // owner, blocks only it (so the help window stays usable) and gives the keyboard back to it
  // when it closes. Outside every window's action (the program's start) the owner is guessed: a
  // box's own box, else the active window, else a window that stays on top, else the main window.
  QWidget* BoxOwner() const;
  // Where help topics are shown.
  std::function<void(int32_t)> HelpHandler;

  // Answers a message box instead of the user, for tests and scripted runs: it gets the box as
  // built (and its check box, if any, which it may tick) and returns the modal result. When it is
  // empty the box is shown modally.
  std::function<int32_t(QMessageBox& box, QCheckBox* checkBox)> AnswerHook;

 private:
  int32_t Run(QMessageBox& box, QCheckBox* checkBox);

  QElapsedTimer clock_;
  QPointer<QWidget> parent_;
};

// The window of the program whose action runs for the life of this scope: its boxes belong to it.
class BoxOwnerWindow : public BoxOwnerScope {
 public:
  BoxOwnerWindow(Host& host, const QWidget* window) : BoxOwnerScope(host, window) {}
};

// The modal result that a button of the box stands for.
int32_t ModalResultOf(QMessageBox& box, QAbstractButton* button);

}  // namespace sonavel
