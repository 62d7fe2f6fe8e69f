// Runs a piece of a test in a forked child that ends with _exit: for windowed
// runs, whose display and GL libraries keep blocks at exit that the leak
// checker would report, and whose crash must fail the test, not the runner.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace test {

struct ChildResult {
    bool finished = false;  // false: killed at the timeout
    bool exited = false;    // false: died of a signal
    int exitCode = -1;
    int signal = 0;
    std::string Describe() const;
};

// `fn`'s return value is the child's exit code.
ChildResult RunInChild(const std::function<int()>& fn, std::chrono::seconds timeout);

// Runs the program `argv[0]` with stdout and stderr written to the files `out`
// and `err`. `whileRunning`, if given, gets the child's pid right after start.
ChildResult RunProgram(const std::vector<std::string>& argv, const std::string& out, const std::string& err,
                       std::chrono::seconds timeout, const std::function<void(int pid)>& whileRunning = {});

}  // namespace test
