#pragma once

// Runs a program as a child process with a few environment variables of its own and a
// time limit, so a hang ends as a failed test instead of a stuck run.

#include <chrono>
#include <map>
#include <string>
#include <vector>

struct ChildResult {
    bool started = false;
    bool timedOut = false;
    bool exited = false;   // ended by exit (exitCode), not by a signal (signal)
    int exitCode = -1;
    int signal = 0;
    std::string output;    // stdout and stderr together
};

// Starts program with args and env added to this process's environment. When
// stopAfter is zero or more, the child gets SIGTERM (as a logout would send it) once that
// time has passed and it has its own handler for the signal; after limit it is killed.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, std::chrono::milliseconds limit,
                     std::chrono::milliseconds stopAfter = std::chrono::milliseconds(-1));
