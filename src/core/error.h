// The one way the core reports what went wrong: a `Failure` (the text the user sees, the icon and
// the caption of its box), thrown as `SonavelError` or returned where a caller goes on (start-up's
// loaders, the mixer layer, which never raises). Readers and commands throw; `Attempt` runs one
// and shows what it threw, `ShowFailure` shows a returned one; the session's `Attempt` and
// `Report` are these on its host. Windows do not catch.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/host.h"

namespace sonavel {

struct Failure {
  Failure() = default;
  Failure(std::string text, MessageIcon icon = MessageIcon::None, std::string caption = {})
      : Text(std::move(text)), Icon(icon), Caption(std::move(caption)) {}

  std::string Text;
  MessageIcon Icon = MessageIcon::None;
  // The box's own caption; empty for the program's.
  std::string Caption;

  friend bool operator==(const Failure&, const Failure&) = default;
};

class SonavelError : public std::runtime_error {
 public:
  explicit SonavelError(const std::string& message, MessageIcon icon = MessageIcon::None)
      : std::runtime_error(message), icon_(icon) {}
  Failure AsFailure() const { return {what(), icon_}; }

 private:
  MessageIcon icon_;
};

// Runs `work`; the failure it threw, or nothing when it succeeded. Other exceptions pass.
inline std::optional<Failure> FailureOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const SonavelError& e) {
    return e.AsFailure();
  }
  return std::nullopt;
}

// Shows a failure as the system's message box: its text, its caption, its icon (a failure
// without one takes `icon`), an OK button.
inline void ShowFailure(Host& host, const Failure& failure, MessageIcon icon = MessageIcon::None) {
  host.MessageBox(failure.Text, failure.Caption, failure.Icon == MessageIcon::None ? icon : failure.Icon,
                  ButtonOk);
}

// Runs `work` and shows the SonavelError it throws as ShowFailure does. False when it failed.
inline bool Attempt(Host& host, const std::function<void()>& work, MessageIcon icon = MessageIcon::None) {
  const std::optional<Failure> failure = FailureOf(work);
  if (failure) ShowFailure(host, *failure, icon);
  return !failure;
}

}  // namespace sonavel
