#include "platform/ui/gesture.h"

#include <algorithm>

namespace platform {

void Gesture::UpdateState(GestureState s) {
  _state = s;
  stateUpdated.Invoke(*this);
}

void Gesture::Press(Vec2 position) {
  if (_touching) Release(_focus);  // a second press without a release ends the first touch
  if (_state != GestureState::Possible) UpdateState(GestureState::Possible);
  _touching = true;
  _focus = position;
  OnPress(position);
}

void Gesture::Move(Vec2 position) {
  if (!_touching) return;
  OnMove(position);
}

void Gesture::Release(Vec2 position) {
  if (!_touching) return;
  _touching = false;
  OnRelease(position);
}

void Gesture::Cancel() {
  if (!_touching) return;
  _touching = false;
  if (recognised()) UpdateState(GestureState::Cancelled);
}

void PanGesture::OnPress(Vec2 position) {
  _start = position;
  _delta = {0, 0};
}

void PanGesture::OnMove(Vec2 position) {
  _delta = position - focusPosition();
  SetFocus(position);
  if (recognised()) {
    UpdateState(GestureState::Changed);
    return;
  }
  if (state() == GestureState::Possible &&
      glm::length(position - _start) >= std::max(movementThreshold, 0.0f))
    UpdateState(GestureState::Began);
}

void PanGesture::OnRelease(Vec2 position) {
  _delta = position - focusPosition();
  SetFocus(position);
  UpdateState(recognised() ? GestureState::Ended : GestureState::Failed);
}

}  // namespace platform
