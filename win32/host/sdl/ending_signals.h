// SIGINT, SIGTERM and SIGHUP end the program within a second, whatever its event queue does.
//
// A signal asks the program to end the ordinary way first (the host hands the program a quit
// request; the program winds down, the sound device is closed with the host); if the program
// has not ended a little under a second after the signal, a watcher thread closes the sound
// device and ends the process by that signal. Either way the process ends as the signal's
// default would have ended it, so that whoever sent it sees the conventional status.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace win32::host::sdl {

class EndingSignals {
public:
    // Takes the three signals over from SDL (a signal the program was started with ignored, as
    // a script's background job is with SIGINT, stays ignored). The thread that makes it is the
    // one whose waits a signal interrupts.
    EndingSignals();
    // Gives the signals back; a signal that came stays noted for EndBySignalIfOneCame.
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    // Run by the watcher just before it ends the process (closing the sound device); set to
    // nothing while what it touches is going away.
    void BeforeEnd(std::function<void()> closing);

    // The signal that came since the takeover, or 0.
    static int Came();

private:
    void Watch();

    sem_t wake_;
    std::atomic<bool> stopping_{false};
    std::mutex closingMutex_;  // the watcher runs `closing_` while the host cannot clear it
    std::function<void()> closing_;
    std::thread watcher_;
};

// After the program wound down for an ending signal: ends the process by that signal (the host
// uninstalled first). Returns when none came.
void EndBySignalIfOneCame();

}  // namespace win32::host::sdl
