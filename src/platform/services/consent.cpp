#include "platform/services/consent.h"

#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include "platform/core/log.h"
#include "platform/services/web_address.h"

namespace platform {

void ConsentScreen::Open(std::function<void(bool)> onClosed) {
  onScreen_ = true;
  openSeconds_ = 0;
  onClosed_ = std::move(onClosed);
  Log::Line("[Consent] consent screen shown");
}

void ConsentScreen::Answer(bool granted) {
  if (!onScreen_) return;
  store_.SetInt(kConsentKey, granted ? 1 : 0);
  onScreen_ = false;
  LogLine("[Consent] consent ", granted ? "granted" : "declined");
  if (auto done = std::exchange(onClosed_, nullptr)) done(granted);
}

void ConsentScreen::Update(float dt, bool headless) {
  if (!onScreen_ || !headless) return;
  openSeconds_ += dt;
  if (openSeconds_ >= headlessAnswerSeconds) Answer(granted());
}

std::optional<std::vector<std::string>> PageOpenCommand(const std::string& url) {
  if (!WebAddressProblem(url).empty()) return std::nullopt;
  return std::vector<std::string>{"xdg-open", url};
}

bool OpenPage(const std::string& url) {
  auto command = PageOpenCommand(url);
  if (!command) {
    LogLine("[Browser] refused to open \"", url, "\": only https:// addresses are opened");
    return false;
  }
  std::vector<char*> argv;
  for (auto& a : *command) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Fork twice so that the browser launcher is adopted by init and never left as a zombie of ours.
  const pid_t child = fork();
  if (child < 0) {
    LogLine("[Browser] cannot start xdg-open for ", url);
    return false;
  }
  if (child == 0) {
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(argv[0], argv.data());
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    LogLine("[Browser] cannot start xdg-open for ", url);
    return false;
  }
  LogLine("[Browser] opening ", url);
  return true;
}

}  // namespace platform
