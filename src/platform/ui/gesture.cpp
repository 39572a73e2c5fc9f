/*
 * Runs the touch state machine of a recogniser: the public calls drop input that belongs to no
 * touch and pass the rest to the hooks, where PanGesture decides the state.
 */
#include "platform/ui/gesture.h"

#include <algorithm>

namespace platform {

void Gesture::UpdateState(GestureState s) {
  // Stored first, so that listeners read the new state.
  state_ = s;
  stateUpdated.Invoke(*this);
}

void Gesture::Press(Vec2 position) {
  if (touching_) Release(focus_);  // a second press without a release ends the first touch
  if (state_ != GestureState::Possible) UpdateState(GestureState::Possible);
  touching_ = true;
  focus_ = position;
  OnPress(position);
}

void Gesture::Move(Vec2 position) {
  if (!touching_) return;
  OnMove(position);
}

void Gesture::Release(Vec2 position) {
  if (!touching_) return;
  touching_ = false;
  OnRelease(position);
}

void Gesture::Cancel() {
  if (!touching_) return;
  touching_ = false;
  if (recognised()) UpdateState(GestureState::Cancelled);
}

void PanGesture::OnPress(Vec2 position) {
  start_ = position;
  delta_ = {0, 0};
}

void PanGesture::OnMove(Vec2 position) {
  // The delta needs the old focus, so it is taken before SetFocus overwrites it.
  delta_ = position - focusPosition();
  SetFocus(position);
  if (recognised()) {
    UpdateState(GestureState::Changed);
    return;
  }
  // With a threshold of 10, a move to (6, 7) from the start is about 9.2 pixels and waits; (6, 8)
  // is exactly 10 and begins.
  if (state() == GestureState::Possible &&
      glm::length(position - start_) >= std::max(movementThreshold, 0.0f))
    UpdateState(GestureState::Began);
}

void PanGesture::OnRelease(Vec2 position) {
  delta_ = position - focusPosition();
  SetFocus(position);
  UpdateState(recognised() ? GestureState::Ended : GestureState::Failed);
}

}  // namespace platform
