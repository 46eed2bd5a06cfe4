// What another local user may do to the program's one-copy rule, run by the session tests as
// that user (or as the user themself, for a peer that misbehaves):
//
//   kipora_other_end lock FOLDER             holds the kernel's lock (flock) of FOLDER
//   kipora_other_end listen ADDRESS MODE     listens on a local socket at ADDRESS (a path, or
//                                            "@name" in the abstract namespace) and answers
//                                            each connection by MODE: "slow" (a byte a second,
//                                            never a newline), "endless" (bytes without end,
//                                            never a newline) or "ok" (the holder's answer)
//   kipora_other_end ask ADDRESS             connects to ADDRESS and asks it to come forward
//
// It says on its standard output, a line each: "held", "listening" or "asked" once it does so,
// "refused ERROR" where the system refuses it; "connection" for each connection it takes, and
// for ask what it was answered ("answer TEXT", "closed"). lock and listen go on until killed.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int refused(const char* what)
{
    say(std::string("refused ") + what + ": " + std::strerror(errno));
    return 1;
}

socklen_t addressOf(const std::string& text, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const bool abstract = !text.empty() && text[0] == '@';
    std::string name = abstract ? text.substr(1) : text;
    if (name.size() + 1 > sizeof address.sun_path) name.resize(sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
    return socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + name.size() + (abstract ? 0 : 1));
}

void answer(int connection, const std::string& mode)
{
    char request[64];
    (void)::recv(connection, request, sizeof request, MSG_DONTWAIT);
    if (mode == "ok") {
        (void)::send(connection, "ok\n", 3, MSG_NOSIGNAL);
        return;
    }
    static char block[65536];
    std::memset(block, 'x', sizeof block);
    for (;;) {
        if (mode == "slow") {
            if (::send(connection, "x", 1, MSG_NOSIGNAL) != 1) return;
            ::sleep(1);
        } else if (::send(connection, block, sizeof block, MSG_NOSIGNAL) < 0) {
            return;
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGCHLD, SIG_IGN);   // the answering children need no waiting for
    const std::string what = argc > 2 ? argv[1] : "";
    if (what == "lock") {
        const int fd = ::open(argv[2], O_RDONLY | O_CLOEXEC);
        if (fd < 0) return refused("open");
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return refused("flock");
        say("held");
        for (;;) ::pause();
    }
    sockaddr_un address;
    const socklen_t size = addressOf(argc > 2 ? argv[2] : "", address);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return refused("socket");
    if (what == "listen" && argc > 3) {
        if (::bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0) return refused("bind");
        if (::listen(s, 16) != 0) return refused("listen");
        say("listening");
        for (;;) {
            const int c = ::accept(s, nullptr, nullptr);
            if (c < 0) continue;
            say("connection");
            // Each connection is answered on its own, so that one kept going blocks no other.
            if (::fork() == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);   // gone with the listener
                answer(c, argv[3]);
                ::_exit(0);
            }
            ::close(c);
        }
    }
    if (what == "ask") {
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), size) != 0) return refused("connect");
        say("asked");
        (void)::send(s, "show\n", 5, MSG_NOSIGNAL);
        char reply[64];
        const ssize_t n = ::recv(s, reply, sizeof reply - 1, 0);
        if (n <= 0) say("closed");
        else say("answer " + std::string(reply, size_t(n)));
        return 0;
    }
    say("refused usage");
    return 2;
}
