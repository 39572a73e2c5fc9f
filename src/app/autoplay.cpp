#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include "dna/dna.h"
#include "dna/dna_ball.h"
#include "dna/dna_element_bt.h"
#include "dna/input_controller.h"
#include "frame/game.h"
#include "frame/resources_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/service_popups.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"
#include "presentation/menu_end.h"
#include "presentation/menu_game.h"
#include "presentation/menu_home.h"
#include "publisher/ads_manager.h"
#include "run/cam.h"
#include "run/flame_cycle.h"
#include "run/hoop.h"
#include "run/mvt_controller.h"
#include "run/obstacle.h"
#include "run/player.h"
#include "run/racing_line.h"
#include "run/water.h"
#include "summon/dino.h"
#include "summon/matching.h"
#include "summon/summon_manager.h"

namespace app {
namespace {

constexpr int kSlots = 5;
constexpr platform::Key kKeys[4] = {platform::Key::Left, platform::Key::Right, platform::Key::Up,
                                    platform::Key::Down};

/// Every way of sharing `balls` among the open slots, each handed to `visit` (which returns true
/// to stop).
bool ForEachCounts(int balls, const std::vector<bool>& open,
                   const std::function<bool(const std::vector<int>&)>& visit) {
  std::vector<int> counts(kSlots, 0);
  std::function<bool(int, int)> fill = [&](int slot, int left) -> bool {
    if (slot == kSlots - 1) {
      if (left > 0 && !open[slot]) return false;
      counts[slot] = left;
      return visit(counts);
    }
    const int most = open[slot] ? left : 0;
    for (int n = most; n >= 0; --n) {
      counts[slot] = n;
      if (fill(slot + 1, left - n)) return true;
    }
    counts[slot] = 0;
    return false;
  };
  return fill(0, balls);
}

/// The roster entry a level of `kind` asks for: a swimmer for water, a flyer for the air, a wall
/// breaker for walls, a walker that breaks nothing for the open ground.
bool FitsKind(const game::Dino& d, game::MapKind kind) {
  switch (kind) {
    case game::MapKind::Water:
      return d.dinoType == game::DinoType::Swim;
    case game::MapKind::Air:
      return d.dinoType == game::DinoType::Fly;
    case game::MapKind::Walls:
      return d.dinoType == game::DinoType::Walk && d.canDestroyWall;
    default:
      return d.dinoType == game::DinoType::Walk && !d.canDestroyWall;
  }
}

/// The dinosaurs a level of `kind` is built to stop: flyers meet the low roof of every ground
/// level, only swimmers cross water, only breakers pass walls, only flyers cross gaps.
bool KindDefeats(const game::Dino& d, game::MapKind kind) {
  switch (kind) {
    case game::MapKind::Water:
      return d.dinoType != game::DinoType::Swim;
    case game::MapKind::Air:
      return d.dinoType != game::DinoType::Fly;
    case game::MapKind::Walls:
      return !(d.dinoType == game::DinoType::Walk && d.canDestroyWall);
    default:
      return d.dinoType == game::DinoType::Fly;
  }
}

}  // namespace

std::map<std::string, std::vector<int>> FirstPaintings(const std::vector<const game::Dino*>& roster,
                                                       int balls, const std::vector<bool>& open) {
  std::map<std::string, std::vector<int>> first;
  if (balls <= 0) return first;
  ForEachCounts(balls, open, [&](const std::vector<int>& counts) {
    const auto outcome = game::MatchKey(roster, game::KeyFromCounts(counts, balls));
    if (outcome.dino) first.emplace(outcome.dino->dinoName, counts);
    return first.size() == roster.size();
  });
  return first;
}

Autoplay::Autoplay(platform::Scene& scene, AutoplayOptions options, std::ostream& out)
    : scene_(scene), options_(std::move(options)), out_(out) {}

bool Autoplay::Usable(const platform::Button* button) const {
  if (!button || !button->enabled() || !button->sceneObject().activeInHierarchy() || !button->interactable())
    return false;
  // A button scaled away (hidden between its uses) is not there to press.
  const platform::RectTransform* rect = button->rectTransform();
  if (!rect) return false;
  const platform::Rect r = rect->screenRect();
  return r.width > 2 && r.height > 2;
}

void Autoplay::Tap(platform::Vec2 at) {
  pending_.push_back({frame_, platform::PointerPhase::Down, at});
  pending_.push_back({frame_ + 1, platform::PointerPhase::Up, at});
  // Half a second, from the release, for what the press brings up (a menu's change waits out
  // its advert step): a second press on a screen not yet changed could land on the next one's
  // buttons.
  afterPending_ = 0.5;
}

void Autoplay::WaitFor(double seconds) {
  waiting_ = true;
  waitUntil_ = std::max(waitUntil_, platform::Time::unscaledTime() + seconds);
}

int Autoplay::StepsPerFrame() {
  const float fixed = platform::Time::fixedDeltaTime();
  if (fixed <= 0) return 1;
  return std::max(1, static_cast<int>(std::lround(platform::Time::deltaTime() / fixed)));
}

bool Autoplay::AwaitingReward(const std::vector<bool>& open) {
  if (rewardSlot_ < 0) return false;
  if (open[static_cast<std::size_t>(rewardSlot_)]) {  // the reward came
    rewardSlot_ = -1;
    return false;
  }
  // On screen (a card in a window; headless only the gate knows): it may still grant it.
  bool onScreen = false;
  if (platform::ServicePopups* popups = scene_.System<platform::Services>().popups())
    if (const platform::SceneObject* card = popups->advertCard(); card && card->activeInHierarchy())
      onScreen = true;
  if (const game::AdsManager* ads = Find(ads_); ads && ads->rewardedVisible()) onScreen = true;
  if (onScreen) {
    rewardSeen_ = true;
    return true;
  }
  // Gone without the reward, or never shown (none was ready): that try failed.
  if (rewardSeen_ || platform::Time::unscaledTime() - rewardAskedAt_ > kRewardShowSeconds) {
    rewardSlot_ = -1;
    return false;
  }
  return true;
}

bool Autoplay::TapButton(platform::Button* button) {
  if (!Usable(button)) return false;
  const platform::Rect r = button->rectTransform()->screenRect();
  Tap({r.x + r.width / 2, r.y + r.height / 2});
  return true;
}

std::vector<const game::Dino*> Autoplay::Targets() const {
  std::vector<const game::Dino*> out;
  game::Game* g = Find(game_);
  game::SummonManager* summon = g ? g->summonManager.Get() : nullptr;
  if (!summon) return out;
  const game::Map* map = g->map().Get();
  const game::MapKind kind = map ? map->kind : game::MapKind::Walk;
  for (const auto& ref : summon->allDinos)
    if (const game::Dino* d = ref.Get(); d && (options_.dino.empty() || d->dinoName == options_.dino))
      out.push_back(d);
  // The entries that fit the level's kind first, the fastest first; then a walker, then the rest.
  auto rank = [kind, lose = aimToLose_](const game::Dino* d) {
    if (lose) return KindDefeats(*d, kind) ? 0 : 1;
    if (FitsKind(*d, kind)) return 0;
    if (FitsKind(*d, game::MapKind::Walk)) return 1;
    return 2;
  };
  std::stable_sort(out.begin(), out.end(), [&](const game::Dino* a, const game::Dino* b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return a->dino_Speed > b->dino_Speed;
  });
  return out;
}

void Autoplay::Report(const char* outcome, const std::string& cause) {
  ReleaseKeys();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", platform::Time::time() - levelTime_);
  out_ << "level " << level_ << " " << planFor_ << " " << (dinoName_.empty() ? "-" : dinoName_) << " "
       << outcome;
  if (!cause.empty()) out_ << " " << cause;
  out_ << " frames " << (frame_ - levelFrame_) << " seconds " << seconds << std::endl;
  reported_ = true;
  ++levelsPlayed_;
  if (options_.levels > 0 && levelsPlayed_ >= options_.levels) done_ = true;
}

std::string CauseName(game::DeathCause cause, const std::string& by) {
  switch (cause) {
    case game::DeathCause::Drowned:
      return "water";
    case game::DeathCause::HitWall:
      return "wall";
    case game::DeathCause::FellOff:
      return "fall";
    case game::DeathCause::Burnt:
      return "flame";
    case game::DeathCause::OffCourse:
      return "off";
    case game::DeathCause::HitObstacle:
    case game::DeathCause::None:
      break;
  }
  // The course pieces' deadly parts, by the name of the piece.
  static const std::pair<const char*, const char*> kParts[] = {
      {"Curtain", "roof"},      {"Weight", "swing"},
      {"SpikeBall", "spike"},   {"Obstacle", "rock"},
      {"Solid", "wall"},        {"FlameZone", "flame"},
      {"DeadlyVolume", "fall"}, {"SwingingObstacle", "swing"},
      {"FlameTurret", "flame"}};
  for (const auto& [part, name] : kParts)
    if (by == part) return name;
  if (!by.empty()) return by;
  return cause == game::DeathCause::HitObstacle ? "obstacle" : "";
}

std::string Autoplay::LossCause() const {
  game::Game* g = Find(game_);
  const game::Map* map = g ? g->map().Get() : nullptr;
  if (!map) return "unknown";
  // What the player says ended its run, when it says it.
  if (const game::Player* player = Find(player_))
    if (std::string said = CauseName(player->deathCause(), player->deathBy()); !said.empty()) return said;
  for (const game::Water* w : map->sceneObject().GetComponentsInChildren<game::Water>())
    if (w->isTriggered()) return "water";
  const game::MvtController* mover = Find(mover_);
  if (!mover) return "unknown";
  const platform::Vec3 at = mover->transform().position();
  const game::Obstacle* nearest = nullptr;
  float nearestDistance = 0;
  for (const game::Obstacle* o : map->sceneObject().GetComponentsInChildren<game::Obstacle>()) {
    const float d = glm::length(o->transform().position() - at);
    if (!nearest || d < nearestDistance) {
      nearest = o;
      nearestDistance = d;
    }
  }
  if (!nearest) return "unknown";
  return CauseName(game::DeathCause::None, nearest->sceneObject().name);
}

void Autoplay::SetKeys(bool left, bool right, bool up, bool down) {
  const bool want[4] = {left, right, up, down};
  for (std::size_t i = 0; i < 4; ++i) {
    if (want[i] == held_[i]) continue;
    if (want[i])
      platform::Input::PressKey(kKeys[i]);
    else
      platform::Input::ReleaseKey(kKeys[i]);
    held_[i] = want[i];
  }
}

void Autoplay::ReleaseKeys() {
  SetKeys(false, false, false, false);
}

namespace {

// The racing line runs at a flyer's height above the floor.
constexpr float kLineHeight = 2.5f;
// Half the depth of a flame's zone along the course, and its height above the floor.
constexpr float kFlameHalfDepth = 0.8f, kFlameTop = 1.7f;
// How far ahead, in seconds of running, the bot looks for hazards; the time either side of a
// pass it keeps clear, and the room it leaves around a weight.
constexpr float kLookAhead = 6.0f, kSlack = 0.15f, kRoom = 0.2f;
// A flyer passes a swinging weight this far above the line: over the weight at the bottom of its
// swing, under its beam.
constexpr float kClimbOverSwing = 1.3f;
// How far one held key's physics step moves a flyer's lean, in pixels of drag.
constexpr float kFlyLeanStep = 2.0f;
// How far off the line a weave goes before it turns back, in metres.
constexpr float kWeaveWidth = 1.8f;
// A walker heads for the line 3 m ahead: the tangent of its heading is this gain times the
// distance across, up to kMaxTurn.
constexpr float kSteerGain = 0.35f, kMaxTurn = 0.7f;

platform::Transform* FindPart(platform::Transform& root, const std::string& name) {
  for (platform::Transform* c : root.children()) {
    if (c->sceneObject().name == name) return c;
    if (platform::Transform* found = FindPart(*c, name)) return found;
  }
  return nullptr;
}

/// The distance from `p` to the segment from `a` to `b`.
float DistanceToSegment(platform::Vec3 p, platform::Vec3 a, platform::Vec3 b) {
  const platform::Vec3 ab = b - a;
  const float lengthSquared = glm::dot(ab, ab);
  const float t = lengthSquared > 0 ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

/// True when the line's floor is level at `z` (no slope climbs or drops there).
bool LevelFloorAt(const std::vector<platform::Vec3>& line, float z) {
  return std::abs(game::RacingLineAt(line, z + 1.5f).y - game::RacingLineAt(line, z - 1.5f).y) < 0.05f;
}

}  // namespace

void Autoplay::WatchHazards(const game::Map& map) {
  flames_.clear();
  swings_.clear();
  hoops_.clear();
  for (game::FlameCycle* f : map.sceneObject().GetComponentsInChildren<game::FlameCycle>()) {
    FlameWatch w;
    w.cycle = platform::Ref<game::FlameCycle>(f);
    w.z = f->transform().position().z;
    flames_.push_back(w);
  }
  for (platform::Animator* a : map.sceneObject().GetComponentsInChildren<platform::Animator>()) {
    platform::Transform* pivot = FindPart(a->transform(), "Pivot");
    platform::Transform* weight = pivot ? FindPart(*pivot, "Weight") : nullptr;
    if (!weight || a->motions.empty()) continue;
    const platform::AnimMotion& m = a->motions.front();
    float degrees = 0;
    for (const platform::AnimChannel& c : m.channels)
      if (c.part == "Pivot") degrees = std::abs(c.rotation.z);
    if (degrees <= 0) continue;
    SwingWatch w;
    w.pivot = platform::Ref<platform::Transform>(pivot);
    w.weight = platform::Ref<platform::Transform>(weight);
    w.amplitude = glm::radians(degrees);
    w.omega = 2.0f * glm::pi<float>() * m.frequency;
    w.length = glm::length(weight->position() - pivot->position());
    float radius = 0.5f;
    if (const auto* sphere = weight->sceneObject().GetComponent<platform::SphereCollider>())
      radius = sphere->radius;
    w.radius = radius * std::abs(weight->lossyScale().x);
    swings_.push_back(w);
  }
  for (const game::Hoop* h : map.sceneObject().GetComponentsInChildren<game::Hoop>()) {
    HoopWatch w;
    w.at = h->transform().position();
    w.half = platform::Vec3{1.5f, 1.5f, 0.3f};
    if (const auto* box = h->sceneObject().GetComponent<platform::BoxCollider>())
      w.half = 0.5f * box->size * glm::abs(h->transform().lossyScale());
    hoops_.push_back(w);
  }
}

void Autoplay::ObserveHazards() {
  for (SwingWatch& w : swings_) {
    const platform::Transform* pivot = w.pivot.Get();
    const platform::Transform* weight = w.weight.Get();
    if (!pivot || !weight) continue;
    const platform::Vec3 d = weight->position() - pivot->position();
    const float angle = std::atan2(d.x, -d.y);
    // Where in its swing it is: the angle tells the sine, its change the way it goes.
    float phase = std::asin(std::clamp(angle / w.amplitude, -1.0f, 1.0f));
    if (w.seen && angle < w.angle) phase = glm::pi<float>() - phase;
    w.phase = phase;
    w.angle = angle;
    w.seen = true;
  }
}

bool Autoplay::PassIsSafe(float& clear, float& first) const {
  clear = 1e9f;
  first = 1e9f;
  const game::MvtController* mover = Find(mover_);
  if (!mover || line_.empty()) return true;
  const platform::Vec3 at = mover->transform().position();
  float speed = std::abs(mover->speedPlayer);
  const float base = std::abs(mover->baseSpeed()) > 0 ? std::abs(mover->baseSpeed()) : speed;
  float boost = mover->boostDuration();
  if (speed <= 0) return true;
  // The body as the hazards meet it: a capsule lying along the course.
  float radius = 0.5f, halfLength = 0.8f;
  if (const auto* capsule = mover->sceneObject().GetComponent<platform::CapsuleCollider>()) {
    radius = capsule->radius;
    halfLength = std::max(capsule->radius, 0.5f * capsule->height);
  }
  // Its height above the floor it stands on (a swimmer lies lower in the water).
  const float lift = std::min(at.y - (game::RacingLineAt(line_, at.z).y - kLineHeight), radius);
  const float spine = halfLength - radius;
  // The first hazard ahead, met or not, and where the last one's reach ends: the run is
  // followed no further.
  float last = -1e9f;
  for (const FlameWatch& f : flames_) {
    if (const float d = f.z - kFlameHalfDepth - halfLength - at.z; d > 0) first = std::min(first, d);
    last = std::max(last, f.z + kFlameHalfDepth + halfLength);
  }
  for (const SwingWatch& w : swings_)
    if (const platform::Transform* pivot = w.pivot.Get()) {
      if (const float d = pivot->position().z - w.radius - halfLength - at.z; d > 0)
        first = std::min(first, d);
      last = std::max(last, pivot->position().z + w.radius + halfLength + kRoom);
    }
  if (last < at.z) return true;
  // Run the body along the line step by step, as a walker steering along it runs. Keys pressed
  // now steer it only from the next frame on, so a weaving body weaves one more frame, nearly in
  // place along the course, before it runs on; and a flame lit or put out during a frame burns
  // from the next frame's steps on, up to a frame after its cycle says. The slack below covers
  // what falls within one physics step (a frame at 60 a second); a longer frame adds the rest.
  constexpr float kStep = 1.0f / 60.0f;
  const float frame = std::max(0.0f, platform::Time::deltaTime());
  const float late = std::max(0.0f, frame - platform::Time::fixedDeltaTime());
  const float lead = weaving_ ? late : 0.0f, flameLead = weaving_ ? frame : 0.0f;
  std::vector<bool> hoopPassed(hoops_.size(), false);
  for (std::size_t i = 0; i < hoops_.size(); ++i) hoopPassed[i] = hoops_[i].at.z < at.z;
  // The body steers back to the line as the bot steers it (towards the line 3 m ahead, turned by
  // at most kMaxTurn), so a body off the line is slower along the course.
  float z = at.z, x = at.x;
  for (float t = 0; t < kLookAhead && z <= last; t += kStep) {
    const float heading =
        std::atan(std::clamp(kSteerGain * (game::RacingLineAt(line_, z + 3).x - x), -kMaxTurn, kMaxTurn));
    x += speed * pace_ * kStep * std::sin(heading);
    z += speed * pace_ * kStep * std::cos(heading);
    if (boost > 0) {
      boost -= kStep;
      if (boost <= 0) speed = base;
    }
    const platform::Vec3 line = game::RacingLineAt(line_, z);
    const float floor = line.y - kLineHeight;
    const platform::Vec3 body{x, floor + lift, z};
    for (std::size_t i = 0; i < hoops_.size(); ++i) {
      const HoopWatch& h = hoops_[i];
      if (hoopPassed[i] || std::abs(z - h.at.z) > h.half.z + halfLength) continue;
      if (std::abs(body.x - h.at.x) > h.half.x + radius || std::abs(body.y - h.at.y) > h.half.y + radius)
        continue;
      hoopPassed[i] = true;
      speed *= game::MvtController::HOOP_BOOST_FACTOR;
      boost += game::MvtController::HOOP_BOOST_TIME;
    }
    for (const FlameWatch& f : flames_) {
      const game::FlameCycle* cycle = f.cycle.Get();
      if (!cycle || std::abs(z - f.z) > kFlameHalfDepth + halfLength || body.y - radius > floor + kFlameTop)
        continue;
      if (cycle->BurningIn(flameLead + t - kSlack - frame) || cycle->BurningIn(flameLead + t) ||
          cycle->BurningIn(flameLead + t + kSlack)) {
        clear = std::min(clear, f.z - kFlameHalfDepth - halfLength - at.z);
        return false;
      }
    }
    for (const SwingWatch& w : swings_) {
      const platform::Transform* pivot = w.pivot.Get();
      if (!pivot || !w.seen) continue;
      const platform::Vec3 p = pivot->position();
      if (std::abs(z - p.z) > w.radius + halfLength + kRoom) continue;
      for (const float dt : {lead + t - kSlack - late, lead + t, lead + t + kSlack + late}) {
        const float angle = w.amplitude * std::sin(w.phase + w.omega * dt);
        const platform::Vec3 weight{p.x + w.length * std::sin(angle), p.y - w.length * std::cos(angle), p.z};
        const platform::Vec3 tail{body.x, body.y, body.z - spine}, head{body.x, body.y, body.z + spine};
        if (DistanceToSegment(weight, tail, head) < w.radius + radius + kRoom) {
          clear = std::min(clear, p.z - w.radius - halfLength - at.z);
          return false;
        }
      }
    }
  }
  return true;
}

void Autoplay::TrackCourse() {
  game::Game* g = Find(game_);
  const game::Map* map = g ? g->map().Get() : nullptr;
  if (!map) return;
  if (lineOf_.Get() != map) {
    lineOf_ = platform::Ref<const game::Map>(map);
    line_ = game::RacingLinePoints(map->sceneObject());
    WatchHazards(*map);
  }
  ObserveHazards();
}

void Autoplay::HeadTowards(platform::Vec3 want) {
  const game::MvtController* mover = Find(mover_);
  if (!mover) return;
  platform::Vec3 camForward = platform::axis::kForward, camRight = platform::axis::kRight;
  if (const game::Cam* rig = Find(cam_))
    if (const platform::Camera* camera = rig->kvCamera.Get()) {
      camForward = camera->transform().forward();
      camRight = camera->transform().right();
    }
  const platform::Vec3 forward = mover->transform().forward();
  // The direction each hold of keys gives, as the controller adds it up.
  float best = -2;
  int bestH = 0, bestV = 0;
  // The back key is left alone: against the body's own forward it swings the body round.
  for (int h = -1; h <= 1; ++h)
    for (int v = 0; v <= 1; ++v) {
      const float n = (h != 0 && v != 0) ? 0.70710678f : 1.0f;
      platform::Vec3 d = camForward * (static_cast<float>(v) * n) + camRight * (static_cast<float>(h) * n);
      d.y = 0;
      d += forward;
      d.y = 0;
      const float length = glm::length(d);
      if (length < 1e-4f) continue;
      const float score = glm::dot(d / length, want);
      if (score > best + 1e-4f) {
        best = score;
        bestH = h;
        bestV = v;
      }
    }
  SetKeys(bestH<0, bestH> 0, bestV > 0, bestV < 0);
}

void Autoplay::Steer() {
  game::Game* g = Find(game_);
  const game::Map* map = g ? g->map().Get() : nullptr;
  const game::MvtController* mover = Find(mover_);
  game::SummonManager* summon = g ? g->summonManager.Get() : nullptr;
  const game::Dino* dino = summon ? summon->currentDino.Get() : nullptr;
  if (!map || !mover || !dino) return;
  const std::vector<platform::Vec3>& line = line_;
  const platform::Vec3 p = mover->transform().position();
  // Keys steer across the camera's view: right is the camera's right.
  float across = 1;
  if (const game::Cam* rig = Find(cam_))
    if (const platform::Camera* camera = rig->kvCamera.Get())
      across = camera->transform().right().x < 0 ? -1.0f : 1.0f;
  if (dino->dinoType == game::DinoType::Fly) {
    // The flyer's heading leans by its offset (what a drag moves, a step at a time); its
    // velocity follows the lean a moment later. The bot sets the lean that closes the distance to
    // the line in about kCloseIn seconds at the speed it flies: a lean by the distance alone
    // swings a fast flyer further past the line on every turn.
    const platform::Rigidbody* body = mover->sceneObject().GetComponent<platform::Rigidbody>();
    const platform::Vec3 v = body ? body->velocity() : platform::Vec3{0, 0, 1};
    const float forward = std::max(1.0f, v.z);
    const float clamp = std::abs(mover->clampMultiplier);
    constexpr float kCloseIn = 0.8f, kFlyLead = 0.4f, kFlyTurnRate = 3.0f;
    // Over a swinging weight's reach the flyer climbs: the weight then passes under it whatever
    // its phase.
    float climb = 0;
    for (const SwingWatch& w : swings_)
      if (const platform::Transform* pivot = w.pivot.Get();
          pivot && p.z > pivot->position().z - 12.0f && p.z < pivot->position().z + w.radius + 2.0f)
        climb = kClimbOverSwing;
    // It aims where the line will be a moment ahead: its lean takes that long to turn it.
    const platform::Vec3 aim = game::RacingLineAt(line, p.z + std::max(3.0f, kFlyLead * forward));
    const float wantX = std::clamp((aim.x - p.x) / (kCloseIn * forward), -clamp, clamp);
    // While gravity still pulls (the take-off), the lean also holds up against it: the velocity
    // turns towards the heading at kFlyTurnRate a second, so it sags by g / kFlyTurnRate.
    const float sag = body && body->useGravity ? 9.81f / (kFlyTurnRate * forward) : 0.0f;
    const float wantY = std::clamp((aim.y + climb - p.y) / (kCloseIn * forward) + sag, -clamp, clamp);
    // A held key moves the lean along the world's right and up, whichever way the camera looks.
    const platform::Vec2 lean = mover->position();
    // Half of what a frame of held key moves the lean (one move a physics step).
    const float step = 0.5f * kFlyLeanStep * static_cast<float>(StepsPerFrame()) /
                       std::max(1e-3f, std::abs(mover->sensibilityX));
    const float errX = wantX - lean.x, errY = wantY - lean.y;
    SetKeys(errX<-step, errX> step, errY > step, errY < -step);
  } else {
    // A flame or a weight that running on would meet: weave across the line, which slows the
    // run along the course, until running on passes it. Too close to turn away from, or on a
    // slope (where a body crossing the slope slides back down), it runs on.
    // The pace the body keeps along the course, as a share of its speed: steering presses and
    // slopes cost some of it. Measured only while it runs on (a weave loses time on purpose).
    if (paceFrom_.z > -1e8f && !weaving_) {
      const float dt = static_cast<float>(platform::Time::time() - paceAt_);
      const platform::Vec3 a = game::RacingLineAt(line, paceFrom_.z), b = game::RacingLineAt(line, p.z);
      const float along = std::hypot(b.x - a.x, b.z - a.z);
      const float expected = std::abs(mover->speedPlayer) * dt;
      if (dt > 0 && expected > 1e-3f) {
        const float seen = std::clamp(along / expected, 0.5f, 1.0f);
        pace_ += (seen - pace_) * std::min(1.0f, dt / 0.4f);
      }
    }
    paceFrom_ = p;
    paceAt_ = platform::Time::time();
    float clear = 0, first = 0;
    // A hazard beyond the first one ahead waits until that one is passed: time lost for it
    // before the first could bring the body to the first at the wrong moment.
    const bool safe = PassIsSafe(clear, first) || clear > first + 0.5f;
    weaving_ = !safe && clear > 0.5f && LevelFloorAt(line, p.z);
    if (weaving_) {
      const float off = p.x - game::RacingLineAt(line, p.z).x;
      // A turn takes whole frames: at a slow frame rate the body runs further across between two
      // looks, and a weave that turned as soon would only swing it on along the course.
      const float width =
          std::max(kWeaveWidth, 2.0f * std::abs(mover->speedPlayer) * platform::Time::deltaTime());
      if (off * static_cast<float>(weaveSide_) > width) weaveSide_ = -weaveSide_;
      constexpr float kWeave = 1.45f;  // radians off the course's direction
      HeadTowards({std::sin(kWeave) * static_cast<float>(weaveSide_), 0, std::cos(kWeave)});
      return;
    }
    // A held key turns the body by its turning speed in each physics step that the keys last:
    // aim for a heading towards the line and press only when the body is off it by more than
    // half such a turn, so that a press does not swing it as far the other way.
    const platform::Vec3 forward = mover->transform().forward();
    const float heading = std::atan2(forward.x, forward.z);
    const float wanted =
        std::atan(std::clamp(kSteerGain * (game::RacingLineAt(line, p.z + 3).x - p.x), -kMaxTurn, kMaxTurn));
    // The keys read in a frame steer through every physics step of the next one. At a slow frame
    // rate those steps turn the body all the way to the direction the keys give (the body's
    // forward plus the camera's right, or half of it with the up key): choose that direction.
    const float turn = static_cast<float>(StepsPerFrame()) * glm::radians(std::abs(mover->SPEED_ROTATION));
    if (turn >= glm::radians(45.0f)) {
      HeadTowards({std::sin(wanted), 0, std::cos(wanted)});
      return;
    }
    const float half = 0.5f * turn;
    const float error = heading - wanted;
    if (std::abs(error) > 0.6f) {
      // Turned far off (after a weave): the keys that bring the heading round the soonest.
      HeadTowards({std::sin(wanted), 0, std::cos(wanted)});
      return;
    }
    const bool towardsPlusX = error<-half, towardsMinusX = error> half;
    // Right is the camera's right.
    SetKeys(across > 0 ? towardsMinusX : towardsPlusX, across > 0 ? towardsPlusX : towardsMinusX, false,
            false);
  }
}

void Autoplay::Paint() {
  game::Game* g = Find(game_);
  game::SummonManager* summon = g ? g->summonManager.Get() : nullptr;
  game::Dna* dna = summon ? summon->currentDna.Get() : nullptr;
  game::Player* player = Find(player_);
  auto* menu = g ? dynamic_cast<game::MenuGame*>(g->menuGame.Get()) : nullptr;
  if (!dna || !player || !menu || player->availableColors.size() < kSlots) return;
  const int balls = static_cast<int>(dna->dnaBalls.size());
  // The bar's elements by slot; a locked one shows its advert button.
  std::vector<game::DnaElementBt*> elements(kSlots, nullptr);
  std::vector<bool> open(kSlots, false);
  for (const auto& ref : menu->dnaElementsBt)
    if (game::DnaElementBt* e = ref.Get(); e && e->index >= 0 && e->index < kSlots) {
      elements[e->index] = e;
      open[e->index] = !Usable(e->bAds.Get());
    }
  if (plan_.empty()) {
    std::vector<const game::Dino*> roster;
    for (const auto& ref : summon->allDinos)
      if (const game::Dino* d = ref.Get()) roster.push_back(d);
    const std::vector<const game::Dino*> targets = Targets();
    // The first choice even behind a locked colour while its advert may still open it; after
    // that, the first choice the open colours can summon.
    const bool mayUnlock = advertTries_ < kAdvertTries;
    // Every painting of the strand is matched once for each set of open colours, not once for
    // each entry tried.
    auto firstPaintings =
        [&](const std::vector<bool>& slots) -> const std::map<std::string, std::vector<int>>& {
      auto known = paintings_.find({balls, slots});
      if (known == paintings_.end())
        known = paintings_.emplace(std::make_pair(balls, slots), FirstPaintings(roster, balls, slots)).first;
      return known->second;
    };
    const std::vector<bool> every(kSlots, true);
    for (std::size_t i = 0; i < targets.size() && plan_.empty(); ++i) {
      const std::string& name = targets[i]->dinoName;
      const auto& withOpen = firstPaintings(open);
      if (auto it = withOpen.find(name); it != withOpen.end()) {
        plan_ = it->second;
      } else if (mayUnlock && i == 0) {
        const auto& withAll = firstPaintings(every);
        if (auto all = withAll.find(name); all != withAll.end()) plan_ = all->second;
      }
    }
    if (plan_.empty()) {
      // Nothing summons it: paint the first colour all over and race what comes.
      plan_.assign(kSlots, 0);
      plan_[0] = balls;
    }
  }
  // A locked colour the plan needs: its advert button, as a player would, and then the advert
  // watched to its end, however long it takes to come and to run.
  for (int s = 0; s < kSlots; ++s)
    if (plan_[s] > 0 && !open[s]) {
      if (AwaitingReward(open)) return;
      if (advertTries_ >= kAdvertTries) {
        // The advert never opened it: plan again with the colours there are.
        plan_.clear();
        return;
      }
      if (elements[s] && TapButton(elements[s]->bAds.Get())) {
        ++advertTries_;
        rewardSlot_ = s;
        rewardAskedAt_ = platform::Time::unscaledTime();
        rewardSeen_ = false;
      }
      return;
    }
  // What is still to paint per slot: the plan less the balls already of its colour.
  std::vector<int> need = plan_;
  std::vector<int> ballSlot(dna->dnaBalls.size(), -1);
  for (std::size_t i = 0; i < dna->dnaBalls.size(); ++i) {
    const game::DnaBall* b = dna->dnaBalls[i].Get();
    if (!b || !b->hasInteracted) continue;
    const int slot = game::PaletteSlotIn(player->availableColors, b->innerColor);
    if (slot >= 0 && need[slot] > 0) {
      --need[slot];
      ballSlot[i] = slot;
    }
  }
  int colour = game::PaletteSlotIn(player->availableColors, player->currentColor);
  if (colour < 0 || need[colour] <= 0) {
    for (int s = 0; s < kSlots; ++s)
      if (need[s] > 0) {
        if (elements[s] && TapButton(elements[s]->bElement.Get())) return;
      }
    return;
  }
  // A ball not yet counted towards the plan that faces the camera: drag the finger onto it.
  const game::Cam* rig = Find(cam_);
  const platform::Camera* camera = rig ? rig->kvCamera.Get() : nullptr;
  const game::InputController* input = g->inputController.Get();
  if (!camera || !input || !input->canClick) return;
  auto& physics = scene_.System<platform::PhysicsWorld>();
  for (std::size_t i = 0; i < dna->dnaBalls.size(); ++i) {
    const game::DnaBall* b = dna->dnaBalls[i].Get();
    if (!b || ballSlot[i] >= 0) continue;
    const platform::Vec3 screen = camera->WorldToScreenPoint(b->transform().position());
    if (screen.z <= 0) continue;
    const platform::Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
    platform::RaycastHit hit;
    if (!physics.Raycast(ray, hit, platform::PhysicsWorld::kUnlimited, input->collidables)) continue;
    if (&hit.collider->sceneObject() != &b->sceneObject()) continue;
    const platform::Vec2 at{screen.x, screen.y};
    // A short stroke, a sixtieth of a second between its events: in a slow window several of
    // them go in one frame, and the stroke takes as long in game time as in a fast one.
    const double now = platform::Time::unscaledTime();
    constexpr double kStroke = 1.0 / 60.0 - 1e-6;
    pending_.push_back({frame_, platform::PointerPhase::Down, at + platform::Vec2{-4, 0}, now});
    pending_.push_back({frame_, platform::PointerPhase::Move, at + platform::Vec2{-2, 0}, now + kStroke});
    pending_.push_back({frame_, platform::PointerPhase::Move, at, now + 2 * kStroke});
    pending_.push_back({frame_, platform::PointerPhase::Up, at, now + 3 * kStroke});
    waitFrames_ = 1;
    return;
  }
}

void Autoplay::Decide() {
  game::Game* g = Find(game_);
  if (!g) return;
  // The service cards first: they lie over everything.
  auto& services = scene_.System<platform::Services>();
  if (platform::ServicePopups* popups = services.popups()) {
    if (TapButton(popups->consentButton(0)) || TapButton(popups->advertCloseButton()) ||
        TapButton(popups->ratingButton(5)))
      return;
    // An advert counting down: wait for its close control.
    if (const platform::SceneObject* card = popups->advertCard(); card && card->activeInHierarchy()) return;
  }
  // A level that has not ended in its time: stuck. On the course the back button takes the bot
  // home to play on; anywhere else there is nothing more a player could do.
  if (inLevel_ && !reported_ && platform::Time::unscaledTime() - levelClock_ > options_.stuckSeconds) {
    Report("stuck", "");
    stuck_ = true;
    auto* menu = dynamic_cast<game::MenuGame*>(g->menuGame.Get());
    inLevel_ = false;
    if (g->state() != game::States::Playing || !menu || !TapButton(menu->bBack.Get())) done_ = true;
    return;
  }
  switch (g->state()) {
    case game::States::Home:
      // Home with the level neither won, lost nor left by the bot's back press: something sent
      // the level in progress away.
      if (inLevel_ && !reported_) {
        Report("home", "");
        sentHome_ = true;
      }
      inLevel_ = false;
      if (done_) return;
      if (auto* home = dynamic_cast<game::MenuHome*>(g->menuHome.Get())) TapButton(home->bPlay.Get());
      return;
    case game::States::Win:
    case game::States::Lose: {
      if (inLevel_ && !reported_) {
        if (g->state() == game::States::Win) {
          Report("won", "");
          lossesInARow_ = 0;
        } else {
          Report("lost", LossCause());
          ++lossesInARow_;
          ++levelsLost_;
        }
      }
      inLevel_ = false;
      if (done_) return;
      if (g->state() == game::States::Win) {
        if (auto* win = dynamic_cast<game::MenuWin*>(g->menuWin.Get())) TapButton(win->bNext.Get());
      } else if (auto* lose = dynamic_cast<game::MenuLose*>(g->menuLose.Get())) {
        TapButton(lose->bRetry.Get());
      }
      return;
    }
    case game::States::Playing:
      break;
    default:
      return;
  }
  game::SummonManager* summon = g->summonManager.Get();
  if (!inLevel_) {
    inLevel_ = true;
    reported_ = false;
    ++level_;
    levelFrame_ = frame_;
    levelTime_ = platform::Time::time();
    levelClock_ = platform::Time::unscaledTime();
    plan_.clear();
    advertTries_ = 0;
    rewardSlot_ = -1;
    raceAt_ = -1;
    pace_ = 1;
    weaving_ = false;
    paceFrom_ = platform::Vec3{0, 0, -1e9f};
    dinoName_.clear();
    const game::Map* map = g->map().Get();
    planFor_ = map ? map->sceneObject().name : "-";
  }
  const game::Player* player = Find(player_);
  const game::Dino* dino = summon ? summon->currentDino.Get() : nullptr;
  if (dino) dinoName_ = dino->dinoName;
  if (dino && player && player->isAlive) {
    Steer();
    return;
  }
  auto* menu = dynamic_cast<game::MenuGame*>(g->menuGame.Get());
  if (!menu) return;
  // After losses in a row, the race starts a little later each time (in game seconds from when
  // it can be pressed): the turning and firing obstacles are then met at another moment.
  if (Usable(menu->bRace.Get())) {
    if (raceAt_ < 0) raceAt_ = platform::Time::time() + kRaceDelayStep * (lossesInARow_ % 8);
    if (platform::Time::time() < raceAt_) return;
  }
  if (TapButton(menu->bRace.Get()) || TapButton(menu->bCreateDino.Get())) return;
  if (!dino) Paint();
}

bool Autoplay::BeforeFrame(std::int64_t frame) {
  frame_ = frame;
  while (!pending_.empty() &&
         (pending_.front().at >= 0 ? pending_.front().at <= platform::Time::unscaledTime()
                                   : pending_.front().frame <= frame)) {
    const Pending p = pending_.front();
    pending_.pop_front();
    platform::Input::PushPointer({p.phase, p.position});
  }
  TrackCourse();
  if (!pending_.empty()) return false;
  if (afterPending_ > 0) {
    WaitFor(afterPending_);
    afterPending_ = 0;
  }
  if (waitFrames_ > 0) {
    --waitFrames_;
    return false;
  }
  if (waiting_) {
    if (platform::Time::unscaledTime() < waitUntil_) return false;
    waiting_ = false;
  }
  if (done_) return true;
  Decide();
  return false;
}

}  // namespace app
