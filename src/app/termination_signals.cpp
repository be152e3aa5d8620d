#include "app/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace sonavel {

namespace {

// The write end of the current instance's pipe, read by the signal handler.
volatile sig_atomic_t WriteEnd = -1;
constexpr int Caught[] = {SIGTERM, SIGINT};

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  // Nothing else is safe in a signal handler; a full pipe already holds a request.
  if (WriteEnd >= 0 && write(WriteEnd, &byte, 1) < 0) {
  }
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) {
    fds_[0] = fds_[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
  WriteEnd = fds_[0];
  struct sigaction action = {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int s : Caught) sigaction(s, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  if (fds_[0] < 0) return;
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int s : Caught) sigaction(s, &action, nullptr);
  WriteEnd = -1;
  delete notifier_;
  close(fds_[0]);
  close(fds_[1]);
}

void TerminationSignals::Read() {
  char buffer[64];
  while (read(fds_[1], buffer, sizeof buffer) > 0) {
  }
  requested_ = true;
  if (onSignal_) onSignal_();
}

}  // namespace sonavel
