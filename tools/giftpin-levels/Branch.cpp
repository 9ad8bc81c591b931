/*
 * Runs a piece of work in a forked child and hands its JSON result back through a pipe, so a crash
 * or changed memory in the child leaves the caller's process as it was. The caller blocks until
 * the child ends, and gets either the result or a runtime_error.
 */
#include "Branch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace gp {

namespace {

// A write may take only part of the text or be interrupted by a signal, so it goes on from where
// it stopped.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return text;
        text.append(buffer, static_cast<size_t>(got));
    }
}

[[noreturn]] void RunChild(int fd, const std::function<nlohmann::json()>& work) {
    int status = 0;
    std::string text;
    try {
        text = nlohmann::json{{"ok", work()}}.dump();
    } catch (const std::exception& e) {
        text = nlohmann::json{{"error", e.what()}}.dump();
    } catch (...) {
        text = nlohmann::json{{"error", "an unknown exception"}}.dump();
    }
    if (!WriteAll(fd, text))
        status = 1;
    // _exit skips the exit handlers and static destructors inherited from the parent, but also the
    // flushing of stdio, hence the explicit flush.
    std::fflush(nullptr);
    ::_exit(status);
}

std::string Death(const char* what, int status) {
    if (WIFSIGNALED(status))
        return std::string(what) + ": the play's process died of signal " +
               std::to_string(WTERMSIG(status));
    return std::string(what) + ": the play's process ended with status " +
           std::to_string(WEXITSTATUS(status)) + " and no result";
}

} // namespace

nlohmann::json Branch(const char* what, const std::function<nlohmann::json()>& work) {
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error(std::string(what) + ": cannot make a pipe");
    // Empties the buffers before the fork; otherwise the child would inherit pending output and
    // print it a second time.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw std::runtime_error(std::string(what) + ": cannot fork");
    }
    if (pid == 0) {
        ::close(fds[0]);
        RunChild(fds[1], work);
    }
    ::close(fds[1]);
    // Reads before waiting: a child whose reply overfills the pipe blocks until it is drained, so
    // waiting first could hang both.
    const std::string text = ReadAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
    // Empty or cut-off text parses as discarded, which means the child ended before it could
    // reply.
    if (reply.is_discarded() || !reply.is_object())
        throw std::runtime_error(Death(what, status));
    if (reply.contains("error"))
        throw std::runtime_error(reply["error"].get<std::string>());
    return reply.at("ok");
}

} // namespace gp
