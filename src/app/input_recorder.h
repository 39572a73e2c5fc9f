#pragma once
// The recording of a play: every pointer, key and text event that enters the game (from the
// window, an input script or the bot alike), written as an input script, with the frame's
// time step wherever it is not the headless one. `--input` with the same seed plays it again.
//
// The frame loop tells it when each frame starts: the events that came before belong to that
// frame; those that come while it runs (a bot acting from inside the frame) to the next one.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "platform/core/input.h"

namespace app {

class InputRecorder final : public platform::InputObserver {
 public:
  InputRecorder() = default;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  ~InputRecorder() override;

  /// Creates (or empties) the file and writes `header` as its comment lines; starts observing
  /// platform::Input. False with `error` when the file cannot be written.
  bool Open(const std::string& path, const std::string& header, std::string& error);
  bool open() const { return file_ != nullptr; }

  /// Just before frame `frame` runs with the time step `seconds`: writes that frame's events.
  void FrameStarts(std::int64_t frame, float seconds);
  /// After the last frame: a quit line ends the recording there (events that came after it never
  /// reached the game and are left out); closes the file. False when writing failed.
  bool Finish(std::int64_t framesRun);

  void OnPointer(const platform::PointerEvent& e) override;
  void OnKey(platform::Key key, bool down) override;
  void OnText(std::string_view utf8) override;
  void OnStick(platform::Vec2 stick) override;

 private:
  void Write(const ScriptEvent& e);

  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::int64_t frame_ = 1;  // the frame that sees the events coming in now
  std::vector<ScriptEvent> pending_;
};

}  // namespace app
