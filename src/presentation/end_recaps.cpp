/*
 * Fills the win and lose screens with the result of the run. WinRecap writes everything once in
 * Show, then OnUpdate only scales the earned stars until the last has landed. LoseRecap instead
 * polls the player's death cause and the race's progress each frame, and calls Show again when
 * either has changed. Both take their words from the KVManager by key.
 */
#include "presentation/end_recaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/game.h"
#include "platform/content/resources.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "presentation/race_progress.h"
#include "presentation/setting_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/text_pattern.h"
#include "run/player.h"

namespace game {
namespace {
std::string SayIn(const KVBehaviour& self, const std::string& key) {
  return KVManager::Text(self.kvManager().Get(), key);
}

// A star lands with a little overshoot: 0 to 1 over the pop, past 1 on the way.
float OutBack(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  constexpr float K = 1.70158f;
  const float u = x - 1;
  // At x = 0 this is 0 and at x = 1 it is 1; at x = 0.5 it is already about 1.09, which is the
  // overshoot.
  return 1 + (K + 1) * u * u * u + K * u * u;
}
constexpr float STAR_POP_SECONDS = 0.28f;
}  // namespace

// 12.34 gives "12.3 s", and a negative time is shown as "0.0 s".
std::string FormatSeconds(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(std::max(0.0f, seconds)));
  return text;
}

// ---- WinRecap ---------------------------------------------------------------------------------

void WinRecap::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "stars", stars);
  Field(v, "starFull", starFull);
  Field(v, "starEmpty", starEmpty);
  Field(v, "starFullColor", starFullColor);
  Field(v, "starEmptyColor", starEmptyColor);
  Field(v, "tTime", tTime);
  Field(v, "tBest", tBest);
  Field(v, "newBest", newBest);
  Field(v, "tGoal", tGoal);
  Field(v, "starsDelay", starsDelay);
  Field(v, "starsStep", starsStep);
}

std::string WinRecap::Say(const std::string& key) const {
  return SayIn(*this, key);
}

void WinRecap::OnEnable() {
  KVBehaviour::OnEnable();
  _elapsed = 0;
  const Game* g = game().Get();
  // Without a last win the texts and stars stay as they were.
  if (g && g->lastWin()) Show(*g->lastWin(), g->lastWinPar());
}

void WinRecap::Show(const WinResult& result, float par) {
  _stars = std::clamp(result.stars, 0, MAX_STARS);
  _elapsed = 0;
  // With reduced motion _popping stays false: the stars get full scale below and OnUpdate has
  // nothing to do.
  _popping = !KVManager::MotionReduced(kvManager().Get());
  for (std::size_t i = 0; i < stars.size(); ++i) {
    platform::Image* star = stars[i].Get();
    if (!star) continue;
    const bool earned = static_cast<int>(i) < _stars;
    star->sprite = earned ? starFull : starEmpty;
    star->color = earned ? starFullColor : starEmptyColor;
    // Earned stars pop in one after another; the others wait, dim, from the start.
    const float s = earned && _popping ? 0.0f : 1.0f;
    star->transform().SetLocalScale({s, s, s});
  }
  if (platform::Text* t = tTime.Get()) t->text = Say("TIME") + "  " + FormatSeconds(result.time);
  if (platform::Text* t = tBest.Get()) t->text = Say("BEST") + "  " + FormatSeconds(result.bestTime);
  if (platform::SceneObject* b = newBest.Get()) b->SetActive(result.newBest);
  if (platform::Text* t = tGoal.Get()) {
    // The goal is of use only while there is a star left to earn, so it is hidden at full stars as
    // well as without a par.
    t->sceneObject().SetActive(par > 0 && _stars < MAX_STARS);
    t->text = FillPattern(Say("STAR_GOAL"), {FormatSeconds(par * PAR_THREE_STARS)});
  }
}

void WinRecap::OnUpdate() {
  if (!_popping) return;
  // Unscaled time lets the stars pop even when the game's time is stopped behind the screen.
  _elapsed += platform::Time::unscaledDeltaTime();
  bool done = true;
  for (int i = 0; i < _stars && i < static_cast<int>(stars.size()); ++i) {
    platform::Image* star = stars[static_cast<std::size_t>(i)].Get();
    if (!star) continue;
    // Each star runs on its own clock. With a delay of 0.35 and a step of 0.2, the third star
    // starts at 0.75 seconds and lands at 1.03.
    const float x = (_elapsed - starsDelay - starsStep * static_cast<float>(i)) / STAR_POP_SECONDS;
    const float s = x <= 0 ? 0.0f : OutBack(x);
    star->transform().SetLocalScale({s, s, s});
    // At x >= 1 OutBack returns 1, so the last write leaves each star at its full size. With no
    // stars earned, done stays true and the first update ends the animation.
    done = done && x >= 1;
  }
  if (done) _popping = false;
}

// ---- LoseRecap --------------------------------------------------------------------------------

void LoseRecap::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "causeIcon", causeIcon);
  Field(v, "progress", progress);
  Field(v, "fill", fill);
  Field(v, "track", track);
  Field(v, "marker", marker);
  Field(v, "markerIcon", markerIcon);
  Field(v, "tReached", tReached);
}

std::string LoseRecap::Say(const std::string& key) const {
  return SayIn(*this, key);
}

// The icon's file name is the cause's name in the enum table, so renaming a cause means renaming
// its picture. A value missing from the table gives "", like None.
std::string LoseRecap::CauseIconPath(DeathCause cause) {
  if (cause == DeathCause::None) return "";
  for (const platform::EnumEntry& e : platform::EnumNames<DeathCause>::entries)
    if (e.value == static_cast<int>(cause)) return "Sprites/Causes/" + std::string(e.name);
  return "";
}

void LoseRecap::OnEnable() {
  KVBehaviour::OnEnable();
  const RaceProgress* race = progress.Get();
  // The marker takes over the picture of the race bar's marker, so both bars show the same icon.
  if (platform::Image* icon = markerIcon.Get(); icon && race)
    if (const platform::Image* raced = race->markerIcon.Get()) icon->sprite = raced->sprite;
  // Clearing _shown makes the call below write the screen even when cause and share equal those of
  // the last run.
  _shown = false;
  OnUpdate();
}

void LoseRecap::OnUpdate() {
  // The death may be decided after the screen came up, as the lose screen's line knows.
  const Player* p = player().Get();
  const DeathCause cause = p ? p->deathCause() : DeathCause::None;
  const RaceProgress* race = progress.Get();
  const float share = race ? race->reached() : 0.0f;
  if (_shown && cause == _cause && share == _share) return;
  _shown = true;
  _cause = cause;
  // The share is kept as read, before Show clamps it. Keeping the clamped value would make a share
  // outside 0 to 1 look changed every frame.
  _share = share;
  Show(cause, share);
}

void LoseRecap::Show(DeathCause cause, float share) {
  share = std::clamp(share, 0.0f, 1.0f);
  if (platform::Image* icon = causeIcon.Get()) {
    const std::string path = CauseIconPath(cause);
    auto sprite = path.empty() ? nullptr : platform::Resources::Load<platform::Sprite>(path);
    icon->sprite = sprite;
    // With no cause yet, or no picture for it, the icon is hidden rather than left as an empty
    // image.
    icon->sceneObject().SetActive(sprite != nullptr);
  }
  if (platform::Image* f = fill.Get()) f->fillAmount = share;
  // The marker moves by a share of the track's width: 0.25 on a track 400 wide puts x at 100. Its
  // height is kept.
  if (platform::RectTransform* t = track.Get(), *m = marker.Get(); t && m)
    m->SetAnchoredPosition({share * t->rect().width, m->anchoredPosition().y});
  // Rounded to the nearest whole percent: 0.374 reads 37, and 0.996 already reads 100.
  if (platform::Text* t = tReached.Get())
    t->text = FillPattern(Say("REACHED"), {std::to_string(static_cast<int>(std::lround(share * 100)))});
}

}  // namespace game
