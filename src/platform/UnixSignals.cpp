/*
 * Turns Unix signals into a Qt signal through a pipe. The handler only writes the signal number as
 * one byte into a non-blocking pipe. A socket notifier on the read end then runs drain() in the
 * event loop, which emits received() once for each byte. The pipe is shared by the whole process
 * and made once, so install() can be called again to add more signals.
 */
#include "platform/UnixSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <QSocketNotifier>

#include "platform/Console.h"

namespace {

int pipeFds[2] = {-1, -1};

void onSignal(int signalNumber) {
    // write() may change errno while the interrupted code depends on it, so errno is restored
    // afterwards.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe only means earlier signals are still waiting: nothing lost
    // that matters, since every one of them asks for the same quit.
    [[maybe_unused]] ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

UnixSignals::UnixSignals(QObject* parent) : QObject(parent) {}

UnixSignals::~UnixSignals() = default;

bool UnixSignals::install(std::initializer_list<int> signalNumbers) {
    if (pipeFds[0] < 0) {
        if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
            consoleLine(tr("无法安装信号处理"));
            return false;
        }
    }
    if (!notifier_) {
        notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &UnixSignals::drain);
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls cut short by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    bool ok = true;
    for (int signalNumber : signalNumbers) {
        ok = ::sigaction(signalNumber, &action, nullptr) == 0 && ok;
    }
    return ok;
}

void UnixSignals::drain() {
    unsigned char byte = 0;
    // The read end is non-blocking, so the loop ends when the pipe is empty instead of waiting.
    while (::read(pipeFds[0], &byte, 1) == 1) {
        emit received(int(byte));
    }
}
