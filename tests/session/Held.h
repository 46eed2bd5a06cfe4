#pragma once
// A process of a session test held still, as a busy machine holds it.
#include <csignal>
#include <sys/types.h>

namespace session_test {

// A process stopped (the window manager, or the program: as a busy machine holds it) until the
// end of the scope, whatever ends it, or until let go.
class Held {
public:
    explicit Held(pid_t pid) : pid_(pid)
    {
        // kill(0) would stop the test's own process group.
        if (pid_ > 0) ::kill(pid_, SIGSTOP);
    }
    ~Held() { letGo(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    void letGo()
    {
        if (pid_ > 0) ::kill(pid_, SIGCONT);
        pid_ = 0;
    }

private:
    pid_t pid_;
};

} // namespace session_test
