// SIGINT and SIGTERM as a readable pipe: the handler only writes a byte, and
// the main loop, which polls the pipe, quits cleanly. Others (the JACK
// client's shutdown callback) may write to `wakeFd` to wake the loop too.
//
// One per program; the main thread only, apart from the handler.
#pragma once

namespace tyx::jack {

class QuitSignal {
public:
    QuitSignal();
    ~QuitSignal();
    QuitSignal(const QuitSignal&) = delete;
    QuitSignal& operator=(const QuitSignal&) = delete;

    int readFd() const { return fds[0]; }
    int wakeFd() const { return fds[1]; }
    // Empties the pipe; true when a signal came since the last call.
    bool takeSignal();

private:
    int fds[2] = {-1, -1};
};

} // namespace tyx::jack
