// SIGINT, SIGTERM and SIGHUP end the program within a second, whatever its event queue does.
//
// A signal asks the program to end the ordinary way first (the host hands the program a quit
// request; the program winds down, the sound device is closed with the host). If the program
// has not ended a little under a second after the request, a watcher closes the sound device
// and ends the process by that signal; if even the request was never handed out, an alarm ends
// it at the second. Either way the process ends as the signal's default would have ended it,
// so that whoever sent it sees the conventional status.
#pragma once

#include <condition_variable>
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

    // The signal that came since the takeover, or 0.
    static int Came();
    // The program has been asked to end for it: the watcher starts (no thread runs before).
    void RequestHandedOut();
    // Run by the watcher just before it ends the process (closing the sound device); set to
    // nothing while what it touches is going away.
    void BeforeEnd(std::function<void()> closing);

private:
    void Watch();

    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::function<void()> closing_;
    std::thread watcher_;
};

// After the program wound down for an ending signal: ends the process by that signal (the host
// uninstalled first). Returns when none came.
void EndBySignalIfOneCame();

}  // namespace win32::host::sdl
