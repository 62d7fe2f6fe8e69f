#include "tests/support/ChildProcess.h"

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test {

std::string ChildResult::Describe() const {
    if (!finished) return "did not finish in time";
    if (!exited) return "died of signal " + std::to_string(signal);
    return "exited with " + std::to_string(exitCode);
}

ChildResult RunInChild(const std::function<int()>& fn, std::chrono::seconds timeout) {
    ChildResult r;
    pid_t child = fork();
    if (child < 0) return r;
    if (child == 0) _exit(fn());
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.finished = true;
    r.exited = WIFEXITED(status);
    r.exitCode = r.exited ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return r;
}

}  // namespace test
