// The host seam: everything the core needs from the environment it runs in while it works on
// the user-interface thread: the local clock, sleeping, pumping pending events, modal message
// boxes (with the window they belong to) and help. The Qt program and the tests (with a virtual
// clock) implement it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/date_time.h"

namespace sonavel {

enum class MessageIcon { None, Information, Warning, Error, Confirmation };

// Buttons of a message box, combinable.
enum MessageButtons : uint32_t {
  ButtonOk = 1u << 0,
  ButtonCancel = 1u << 1,
  ButtonYes = 1u << 2,
  ButtonNo = 1u << 3,
};

// Modal results, with the numbers callers compare against (6 for Yes).
enum ModalResult : int32_t {
  ResultNone = 0,
  ResultOk = 1,
  ResultCancel = 2,
  ResultAbort = 3,
  ResultRetry = 4,
  ResultIgnore = 5,
  ResultYes = 6,
  ResultNo = 7,
};

class BoxOwnerScope;

class Host {
 public:
  virtual ~Host() = default;

  virtual LocalDateTime Now() = 0;
  // Seconds on a monotonic clock; only differences matter.
  virtual double MonotonicSeconds() = 0;
  virtual void Sleep(int32_t milliseconds) = 0;
  // Runs the events that are pending (clicks, key events, repaints, scheduled actions).
  virtual void ProcessMessages() = 0;

  virtual int32_t MessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                             uint32_t buttons, int32_t helpContext = 0) = 0;
  // A message with only an OK button and no caption of its own.
  void ShowMessage(const std::string& text) { MessageBox(text, "", MessageIcon::None, ButtonOk); }

  // The message dialog that the user can silence for good: a message box with a check box
  // below the text. `checked` tells on return whether the check box was ticked.
  virtual int32_t CheckBoxMessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                     uint32_t buttons, const std::string& checkBoxText, bool& checked) = 0;

  // Opens the help topic with this context number.
  virtual void OpenHelp(int32_t context) = 0;

  // Whether the CTRL key is down now, as the keyboard has it, when the platform can tell and a
  // window of the program has the keyboard; nothing when only the key events of the program's
  // windows tell (a press made while a message box has the keyboard reaches no window of the
  // test, and a held key sends no further events).
  virtual std::optional<bool> ControlKeyDown() { return std::nullopt; }

  // The windows whose actions are running, the innermost first (see BoxOwnerScope); none outside
  // every window's action.
  const BoxOwnerScope* BoxOwners() const { return boxOwners_; }

 private:
  friend class BoxOwnerScope;
  const BoxOwnerScope* boxOwners_ = nullptr;
};

// A box belongs to the window whose action raised it. The front end names that window for the
// time of the action (a key, a click, a command of a window; a test run names its test window);
// scopes nest as actions run inside one another (a run pumps the events of other windows). The
// window is opaque here: only the host that shows the boxes knows what it is, and it gives a box
// to the innermost window that can take it (one that is shown, say).
class BoxOwnerScope {
 public:
  BoxOwnerScope(Host& host, const void* window) : host_(host), window_(window), outer_(host.boxOwners_) {
    host.boxOwners_ = this;
  }
  ~BoxOwnerScope() { host_.boxOwners_ = outer_; }
  BoxOwnerScope(const BoxOwnerScope&) = delete;
  BoxOwnerScope& operator=(const BoxOwnerScope&) = delete;

  const void* Window() const { return window_; }
  // The scope of the action this one runs inside; none at the outermost.
  const BoxOwnerScope* Outer() const { return outer_; }

 private:
  Host& host_;
  const void* window_;
  const BoxOwnerScope* outer_;
};

}  // namespace sonavel
