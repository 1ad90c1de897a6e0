#include "win32/host/sdl/ending_signals.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <array>
#include <cerrno>

#include "win32/host/host.h"

namespace win32::host::sdl {
namespace {

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// How long the program has to wind down on its own: the rest of the second is the watcher's.
constexpr long kWindDownNanoseconds = 800'000'000;

// Shared with the handler: plain atomics and a semaphore, all it may touch.
std::atomic<int> cameSignal{0};
std::atomic<sem_t*> watcherWake{nullptr};
pthread_t waitingThread;
std::array<struct sigaction, kEndingSignals.size()> previous{};
std::array<bool, kEndingSignals.size()> taken{};

void Caught(int signal) {
    const int saved = errno;
    int none = 0;
    cameSignal.compare_exchange_strong(none, signal);
    if (!pthread_equal(pthread_self(), waitingThread)) {
        // Delivered to another thread (the sound's, say): the waiting thread's poll must see
        // it too, to go round and hand the program its quit request.
        pthread_kill(waitingThread, signal);
    } else if (sem_t* wake = watcherWake.load()) {
        sem_post(wake);
    }
    errno = saved;
}

[[noreturn]] void EndBy(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);  // the signal did not end it (blocked elsewhere): its status anyway
}

}  // namespace

EndingSignals::EndingSignals() {
    cameSignal = 0;
    waitingThread = pthread_self();
    sem_init(&wake_, 0, 0);
    watcher_ = std::thread([this] { Watch(); });
    watcherWake = &wake_;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        sigaction(kEndingSignals[i], nullptr, &previous[i]);
        taken[i] = previous[i].sa_handler != SIG_IGN;
        if (taken[i]) {
            struct sigaction action {};
            action.sa_handler = Caught;
            sigemptyset(&action.sa_mask);
            sigaction(kEndingSignals[i], &action, nullptr);
        }
    }
}

EndingSignals::~EndingSignals() {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (taken[i]) {
            sigaction(kEndingSignals[i], &previous[i], nullptr);
            taken[i] = false;
        }
    }
    watcherWake = nullptr;
    stopping_ = true;
    sem_post(&wake_);
    watcher_.join();
    sem_destroy(&wake_);
}

void EndingSignals::BeforeEnd(std::function<void()> closing) {
    const std::lock_guard lock(closingMutex_);
    closing_ = std::move(closing);
}

int EndingSignals::Came() {
    return cameSignal;
}

void EndingSignals::Watch() {
    // The signals go to the other threads: this one may be the last left to end the process.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals) {
        sigaddset(&ending, signal);
    }
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    while (sem_wait(&wake_) != 0 && errno == EINTR) {
    }
    if (stopping_) {
        return;
    }
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += kWindDownNanoseconds;
    until.tv_sec += until.tv_nsec / 1'000'000'000;
    until.tv_nsec %= 1'000'000'000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    if (stopping_) {
        return;  // the program wound down in time: main() ends it by the signal
    }
    {
        const std::lock_guard lock(closingMutex_);
        if (closing_) {
            closing_();
        }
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
