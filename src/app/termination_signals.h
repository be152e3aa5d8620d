// The desktop ends a session by sending its programs SIGTERM (a terminal sends SIGINT): the
// program then ends as when its main window is closed. The signal handler only writes a byte
// into a pipe; the event loop reads it and calls the program's own action there, where every
// window may be touched.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace sonavel {

class TerminationSignals : public QObject {
 public:
  // Catches SIGTERM and SIGINT from now on; `onSignal` runs in the event loop after each. One
  // at a time: a second instance takes the signals over.
  explicit TerminationSignals(std::function<void()> onSignal);
  // The signals' default actions again.
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // A signal came (its action has run or is about to).
  bool Requested() const { return requested_; }

 private:
  void Read();

  std::function<void()> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
  int fds_[2] = {-1, -1};
  bool requested_ = false;
};

}  // namespace sonavel
