#pragma once
// Starts the real executable (STRANDSAUR_EXECUTABLE) as a child process and waits for it, and
// reads what its log says.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace app_test {

/// `line` split at white space.
inline std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

/// `text` split into its lines.
inline std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

/// Runs the executable with `args`; its standard output goes to `out`, its standard error to
/// `err`. Returns the exit status, or -1 when it could not be started or did not exit.
inline int RunExecutable(const std::vector<std::string>& args, const std::string& out = "/dev/null",
                         const std::string& err = "/dev/null") {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    std::vector<char*> argv = {const_cast<char*>(STRANDSAUR_EXECUTABLE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

/// Success when every entry of `lines` starts a match in `log`, each after the one before.
inline ::testing::AssertionResult LogHasInOrder(const std::string& log,
                                                const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = log.find(line, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "missing, or out of order: " << line << "\n" << log;
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace app_test
