#include "win32/sdl/ending_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

#include "win32/host/host.h"

namespace win32::host::sdl {
namespace {

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// How long the program has to wind down once asked; the watcher has the rest of the second.
constexpr auto kWindDown = std::chrono::milliseconds(800);
// The alarm's: a program that was never even asked (a wait no signal cuts short) ends then.
constexpr unsigned kAlarmSeconds = 1;

// Shared with the handlers: plain atomics and what they may call.
std::atomic<int> cameSignal{0};
pthread_t waitingThread;
std::array<struct sigaction, kEndingSignals.size()> previous{};
std::array<bool, kEndingSignals.size()> taken{};
struct sigaction previousAlarm {};

[[noreturn]] void EndBy(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);  // the signal did not end it: its status anyway
}

void Caught(int signal) {
    const int saved = errno;
    int none = 0;
    if (cameSignal.compare_exchange_strong(none, signal)) {
        alarm(kAlarmSeconds);
    }
    if (!pthread_equal(pthread_self(), waitingThread)) {
        // Delivered to another thread (the sound's, say): the waiting thread's wait must be cut
        // short too, so that it goes round and hands the program its request.
        pthread_kill(waitingThread, signal);
    }
    errno = saved;
}

void AlarmCaught(int) {
    EndBy(cameSignal != 0 ? cameSignal.load() : SIGTERM);
}

void Install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

EndingSignals::EndingSignals() {
    cameSignal = 0;
    waitingThread = pthread_self();
    sigaction(SIGALRM, nullptr, &previousAlarm);
    Install(SIGALRM, AlarmCaught);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        sigaction(kEndingSignals[i], nullptr, &previous[i]);
        taken[i] = previous[i].sa_handler != SIG_IGN;
        if (taken[i]) {
            Install(kEndingSignals[i], Caught);
        }
    }
}

EndingSignals::~EndingSignals() {
    alarm(0);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (taken[i]) {
            sigaction(kEndingSignals[i], &previous[i], nullptr);
            taken[i] = false;
        }
    }
    sigaction(SIGALRM, &previousAlarm, nullptr);
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    if (watcher_.joinable()) {
        watcher_.join();
    }
}

int EndingSignals::Came() {
    return cameSignal;
}

void EndingSignals::RequestHandedOut() {
    if (!watcher_.joinable()) {
        watcher_ = std::thread([this] { Watch(); });
    }
}

void EndingSignals::BeforeEnd(std::function<void()> closing) {
    const std::lock_guard lock(mutex_);
    closing_ = std::move(closing);
}

void EndingSignals::Watch() {
    // The signals go to the program's thread, which may be winding down.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals) {
        sigaddset(&ending, signal);
    }
    sigaddset(&ending, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::unique_lock lock(mutex_);
    if (stop_.wait_for(lock, kWindDown, [this] { return stopping_; })) {
        return;  // the program wound down in time: main() ends it by the signal
    }
    if (closing_) {
        closing_();
    }
    EndBy(cameSignal);
}

void EndBySignalIfOneCame() {
    if (const int signal = cameSignal) {
        Uninstall();
        EndBy(signal);
    }
}

}  // namespace win32::host::sdl
