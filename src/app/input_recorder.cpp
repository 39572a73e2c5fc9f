#include "app/input_recorder.h"

#include <cerrno>
#include <cstring>

namespace app {

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
  platform::Input::SetObserver(nullptr);
}

bool InputRecorder::Open(const std::string& path, const std::string& header, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = std::strerror(errno);
    return false;
  }
  std::size_t start = 0;
  while (start < header.size()) {
    auto end = header.find('\n', start);
    if (end == std::string::npos) end = header.size();
    if (std::fprintf(file_, "# %s\n", header.substr(start, end - start).c_str()) < 0) failed_ = true;
    start = end + 1;
  }
  platform::Input::SetObserver(this);
  return true;
}

void InputRecorder::Write(const ScriptEvent& e) {
  if (!file_) return;
  const std::string line = FormatScriptEvent(e) + "\n";
  if (std::fputs(line.c_str(), file_) < 0) failed_ = true;
}

void InputRecorder::FrameStarts(std::int64_t frame, float seconds) {
  if (!file_) return;
  if (seconds != kScriptFrameDelta) {
    ScriptEvent dt;
    dt.frame = frame;
    dt.kind = ScriptEvent::Kind::Dt;
    dt.seconds = seconds;
    Write(dt);
  }
  for (ScriptEvent& e : pending_) {
    e.frame = frame;
    Write(e);
  }
  pending_.clear();
  frame_ = frame + 1;
  // A crash later on keeps every frame played so far.
  if (std::fflush(file_) != 0) failed_ = true;
}

bool InputRecorder::Finish(std::int64_t framesRun) {
  if (!file_) return false;
  platform::Input::SetObserver(nullptr);
  pending_.clear();
  if (framesRun > 0) {
    ScriptEvent quit;
    quit.frame = framesRun;
    quit.kind = ScriptEvent::Kind::Quit;
    Write(quit);
  }
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

void InputRecorder::OnPointer(const platform::PointerEvent& e) {
  ScriptEvent s;
  s.frame = frame_;
  s.kind = e.phase == platform::PointerPhase::Down   ? ScriptEvent::Kind::Down
           : e.phase == platform::PointerPhase::Move ? ScriptEvent::Kind::Move
                                                     : ScriptEvent::Kind::Up;
  s.position = e.position;
  pending_.push_back(s);
}

void InputRecorder::OnKey(platform::Key key, bool down) {
  // A press and its release, wherever they came from; a script's one-frame `key` comes out as a
  // hold in its frame and a release in the next, which the game sees the same way.
  ScriptEvent s;
  s.frame = frame_;
  s.kind = down ? ScriptEvent::Kind::Hold : ScriptEvent::Kind::Release;
  s.key = key;
  if (key != platform::Key::Unknown) pending_.push_back(s);
}

void InputRecorder::OnText(std::string_view utf8) {
  ScriptEvent s;
  s.frame = frame_;
  s.kind = ScriptEvent::Kind::Text;
  s.text = std::string(utf8);
  // A text line keeps spaces (escaped) but not a text of tabs alone, which it trims away.
  if (s.text.find_first_not_of("\t\r") == std::string::npos) return;
  pending_.push_back(s);
}

void InputRecorder::OnStick(platform::Vec2 stick) {
  ScriptEvent s;
  s.frame = frame_;
  s.kind = ScriptEvent::Kind::Stick;
  s.position = stick;
  pending_.push_back(s);
}

}  // namespace app
