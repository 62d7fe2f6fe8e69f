/*
 * Starts a child process, either a fork that runs a function or a spawned program, and reports how
 * it ended. Both ways share one wait, which polls until the deadline and then kills the child. A
 * child that could not be started yields the default result, which reads like a timeout.
 */
#include "tests/support/ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test {

std::string ChildResult::Describe() const {
    // The order matters: each later field has a meaning only once the flag before it is true.
    if (!finished) return "did not finish in time";
    if (!exited) return "died of signal " + std::to_string(signal);
    return "exited with " + std::to_string(exitCode);
}

namespace {

ChildResult Await(pid_t child, std::chrono::seconds timeout) {
    ChildResult r;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Blocks until the killed child is reaped, so no zombie stays behind.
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

}  // namespace

ChildResult RunInChild(const std::function<int()>& fn, std::chrono::seconds timeout) {
    pid_t child = fork();
    if (child < 0) return {};
    // _exit skips the exit handlers and static destructors the child inherited from the runner.
    if (child == 0) _exit(fn());
    return Await(child, timeout);
}

ChildResult RunProgram(const std::vector<std::string>& argv, const std::string& out, const std::string& err,
                       std::chrono::seconds timeout, const std::function<void(int pid)>& whileRunning) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn needs the argument array to end in a null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    const int rc = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return {};
    // Runs before the deadline is set, so its time is not counted against the timeout.
    if (whileRunning) whileRunning(child);
    return Await(child, timeout);
}

}  // namespace test
