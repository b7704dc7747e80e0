#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Work done in a process of its own: to lower a limit or drop root without affecting the rest
// of the run, or to give a program an environment of the test's choosing.
namespace brivane::testing {

// Runs `body` in a forked child and returns its exit status, or -1 when it did not exit.
inline int run_in_child(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

struct Finished {
  int status;  // the exit status, or -1 when the program did not exit by itself
  std::string output;
};

// Runs `argv` with `environment` (NAME=value entries) and nothing else, and returns its exit
// status and standard output. A program that is still running after `deadline` is killed, and
// then nothing is returned.
inline std::optional<Finished> run_program(const std::vector<std::string>& argv,
                                           const std::vector<std::string>& environment,
                                           std::chrono::milliseconds deadline) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    return std::nullopt;
  }
  std::vector<char*> args;
  for (const auto& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const auto& entry : environment) {
    env.push_back(const_cast<char*>(entry.c_str()));
  }
  env.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (child < 0) {
    ::close(out[0]);
    return std::nullopt;
  }
  Finished finished{-1, ""};
  bool gave_up = false;
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    pollfd ready{out[0], POLLIN, 0};
    const int polled = left.count() > 0 ? ::poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0) {
      gave_up = true;
      break;
    }
    char buffer[4096];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got <= 0) {
      break;
    }
    finished.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  if (gave_up) {
    ::kill(child, SIGKILL);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || gave_up) {
    return std::nullopt;
  }
  if (WIFEXITED(status)) {
    finished.status = WEXITSTATUS(status);
  }
  return finished;
}

}  // namespace brivane::testing
