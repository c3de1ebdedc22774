/*
 * Runs a program as a child process, collects its standard output and error through one pipe, and
 * reports how it ended. A single loop checks for exit, reads output and applies two deadlines: a
 * polite SIGTERM after stopAfter and a SIGKILL at limit. Once the child has been reaped, the rest
 * of the pipe is drained and the wait status is decoded.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

extern char** environ;

namespace {
// Whether the process has a handler of its own for SIGTERM yet (the SigCgt mask of
// /proc/PID/status), so a signal sent now reaches the program rather than killing it.
bool CatchesSigterm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            // Signal n is bit n - 1 of the mask: SIGTERM is 15 on Linux, so bit 14, 0x4000.
            return (mask >> (SIGTERM - 1)) & 1u;
        }
    }
    return false;
}
}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, std::chrono::milliseconds limit,
                     std::chrono::milliseconds stopAfter)
{
    ChildResult result;
    int pipeFds[2];
    // Close-on-exec drops the pipe's own descriptors at execve, while the dup2 copies on 1 and 2
    // stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;

    std::vector<std::string> argStrings;
    argStrings.push_back(program);
    argStrings.insert(argStrings.end(), args.begin(), args.end());

    // Everything the child needs is made before the fork: after it, in a process with
    // threads, only async-signal-safe calls are allowed.
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos)
            merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // Applied after the inherited variables, so the caller's value wins for a name in both.
    for (const auto& [name, value] : env)
        merged[name] = value;
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : merged)
        envStrings.push_back(name + "=" + value);
    // These pointers refer into envStrings, which must not change from here until execve.
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails; the caller then sees started true and exit code 127.
        // _exit avoids flushing stdio buffers copied from the parent.
        _exit(127);
    }
    // While the parent held a write end, read could never report end of file.
    close(pipeFds[1]);
    result.started = true;

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    bool termSent = false;
    bool pipeOpen = true;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (pipeOpen) {
            pollfd fd{pipeFds[0], POLLIN, 0};
            if (poll(&fd, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
                if (n > 0)
                    result.output.append(buffer, static_cast<std::size_t>(n));
                else if (n == 0 || (n < 0 && errno != EINTR))
                    pipeOpen = false;
            }
        } else if (done == 0) {
            // With the pipe closed, poll no longer paces the loop, so this keeps it from spinning.
            usleep(20000);
        }
        if (done == pid)
            break;
        const auto elapsed = Clock::now() - start;
        // A negative stopAfter turns this off. Until the handler exists, each pass tries again.
        if (stopAfter.count() >= 0 && !termSent && elapsed >= stopAfter && CatchesSigterm(pid)) {
            kill(pid, SIGTERM);
            termSent = true;
        }
        if (elapsed >= limit) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends and leaves no zombie.
            waitpid(pid, &status, 0);
            break;
        }
    }
    // Whatever the child wrote last.
    char buffer[4096];
    ssize_t n;
    // A descendant of the child may still hold the write end; a blocking read would then hang
    // here.
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);

    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}
