#pragma once
// RunChild: starts a program as a child process, hands each line of its standard output to a
// callback (which may ask for the child to be stopped), and reports its wall time, its CPU time
// and its peak resident memory as wait4 sees them.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

struct ChildResult {
  bool ran = false;   // it was started and ended by exit or by a signal
  int exitCode = -1;  // its exit status, or -1 when a signal ended it
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user and system
  double peakRssMb = 0;   // ru_maxrss
};

struct ChildOptions {
  std::vector<std::string> args;                         // args[0] is the program's path
  std::vector<std::pair<std::string, std::string>> env;  // set in the child on top of ours
  /// Each line of its standard output; returning true sends it SIGTERM (once).
  std::function<bool(const std::string&)> onLine;
};

inline ChildResult RunChild(const ChildOptions& o) {
  ChildResult r;
  int out[2];
  if (o.args.empty() || ::pipe2(out, O_CLOEXEC) != 0) return r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return r;
  }
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    for (const auto& [name, value] : o.env) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : o.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string pending;
  bool stopped = false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      if (!stopped && o.onLine && o.onLine(line)) {
        ::kill(child, SIGTERM);
        stopped = true;
      }
    }
  }
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  pid_t waited;
  do {
    waited = ::wait4(child, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (waited != child) return r;
  r.ran = WIFEXITED(status) || WIFSIGNALED(status);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  r.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  r.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return r;
}

}  // namespace bench_support
