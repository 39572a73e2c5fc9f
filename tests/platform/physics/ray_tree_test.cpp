#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/ray_tree.h"

using namespace platform;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

/// Where the ray enters the box (0 when it starts inside), or +inf: the plain slab test in
/// double precision, written apart from the tree's.
double Enter(const Aabb& b, const Vec3& o, const Vec3& d) {
  double lo = 0, hi = kInf;
  for (int a = 0; a < 3; ++a) {
    if (d[a] == 0) {
      if (o[a] < b.lo[a] || o[a] > b.hi[a]) return kInf;
      continue;
    }
    double t1 = (double(b.lo[a]) - o[a]) / d[a], t2 = (double(b.hi[a]) - o[a]) / d[a];
    if (t1 > t2) std::swap(t1, t2);
    lo = std::max(lo, t1);
    hi = std::min(hi, t2);
  }
  return lo <= hi ? lo : kInf;
}

struct Case {
  const char* what;
  int count;
  int layout;  // 0 scattered, 1 all the same box, 2 flat on a plane, 3 in a row along X,
               // 4 scattered, some as large as the world (a ground plane's) or unbounded
};

std::vector<Aabb> Boxes(const Case& c, std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<Aabb> boxes;
  for (int i = 0; i < c.count; ++i) {
    Vec3 at{-10 + 20 * unit(rng), -10 + 20 * unit(rng), -10 + 20 * unit(rng)};
    Vec3 half{0.1f + unit(rng), 0.1f + unit(rng), 0.1f + unit(rng)};
    if (c.layout == 1) at = Vec3(1, 2, 3), half = Vec3(0.5f);
    if (c.layout == 2) at.y = 0, half.y = 0;
    if (c.layout == 3) at = Vec3(2.0f * static_cast<float>(i), 0, 0), half = Vec3(0.5f);
    if (c.layout == 4 && i % 4 == 0) half = i % 8 == 0 ? Vec3(1e18f) : Vec3(kInf);
    boxes.push_back({at - half, at + half});
  }
  return boxes;
}

/// Random rays through the field, some of them with zero components or starting inside it.
std::vector<Ray> Rays(std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<Ray> rays;
  for (int i = 0; i < 300; ++i) {
    const Vec3 from = i % 3 == 0 ? Vec3(-5 + 10 * unit(rng), -5 + 10 * unit(rng), -5 + 10 * unit(rng))
                                 : Vec3(-30 + 60 * unit(rng), -30 + 60 * unit(rng), -30);
    Vec3 d = Vec3(-10 + 20 * unit(rng), -10 + 20 * unit(rng), -10 + 20 * unit(rng)) - from;
    if (i % 7 == 0) d.x = 0;
    if (i % 11 == 0) d.y = 0;
    if (i % 13 == 0) d.y = -0.0f;  // a negative zero is a direction's sign too
    if (i % 5 == 0) d = Vec3(i % 2 ? 1.0f : -1.0f, 0, 0);
    rays.push_back({from, glm::normalize(d)});
  }
  return rays;
}

/// Where the ray enters the sphere, or +inf when it misses it, passes it by or starts inside it:
/// in double precision, written apart from the tree's. A float direction is a unit vector only
/// to about 1e-7, which tens of metres away moves a glancing entry by millimetres: this solves
/// |m + t d|^2 = r^2 as it stands.
double EnterSphere(const RayTree::Sphere& s, double radius, const Vec3& o, const Vec3& d) {
  double m[3], a2 = 0, b = 0, c = -radius * radius;
  for (int a = 0; a < 3; ++a) {
    m[a] = double(o[a]) - s.centre[a];
    a2 += double(d[a]) * d[a];
    b += m[a] * d[a];
    c += m[a] * m[a];
  }
  const double disc = b * b - a2 * c;
  if (c <= 0 || b > 0 || disc < 0) return kInf;
  return (-b - std::sqrt(disc)) / a2;
}

/// The ways of asking for a walk: along the unit direction, or along a multiple of it with its
/// length (distances stay along the unit direction either way), each with the target's vector
/// lane instructions and with the portable lane code that targets without them run.
struct Form {
  const char* what;
  float scale;  // 0: the unit-direction form
  RayTree::Lanes lanes;
};
constexpr RayTree::Lanes kNative = RayTree::Lanes::kNative, kPortable = RayTree::Lanes::kPortable;
constexpr Form kForms[] = {{"unit", 0, kNative},
                           {"unit, with its length", 1, kNative},
                           {"short", 1e-3f, kNative},
                           {"long", 250, kNative},
                           {"unit, portable lanes", 0, kPortable},
                           {"unit, with its length, portable lanes", 1, kPortable},
                           {"short, portable lanes", 1e-3f, kPortable},
                           {"long, portable lanes", 250, kPortable}};
constexpr struct {
  const char* what;
  RayTree::Lanes lanes;
} kLanes[] = {{"native lanes", kNative}, {"portable lanes", kPortable}};

template <RayTree::Lanes kLanes, class Visit>
void WalkWith(float scale, const RayTree& tree, const Ray& r, float& best, Visit&& visit) {
  if (scale == 0) return tree.Walk<kLanes>(r.origin, r.direction, best, visit);
  const Vec3 d = r.direction * scale;
  tree.Walk<kLanes>(r.origin, d, glm::length(d), best, visit);
}

template <class Visit>
void WalkAs(const Form& form, const RayTree& tree, const Ray& r, float& best, Visit&& visit) {
  if (form.lanes == kPortable) return WalkWith<kPortable>(form.scale, tree, r, best, visit);
  WalkWith<kNative>(form.scale, tree, r, best, visit);
}

/// Checks both ways of walking against the brute-force answer: with `best` left alone every
/// entered box and every sphere the ray enters from outside is visited once, and no other
/// sphere; lowering `best` to each item's entry finds the nearest. Item i is spheres[i] when
/// that has a radius >= 0.
void ExpectMatchesBruteForceAs(const Form& form, const RayTree& tree, const std::vector<Aabb>& boxes,
                               const std::vector<Ray>& rays, const std::string& what,
                               const std::vector<RayTree::Sphere>& spheres) {
  auto sphereOf = [&](std::size_t i) {
    return i < spheres.size() && spheres[i].radius >= 0 ? &spheres[i] : nullptr;
  };
  // Grazing a face or a sphere, or starting on its surface, is a rounding question; leave those
  // out of the comparison.
  constexpr float kGraze = 1e-3f;
  for (const Ray& r : rays) {
    std::multiset<std::size_t> seen;
    float best = kInf;
    WalkAs(form, tree, r, best, [&](std::size_t item, float enter) {
      seen.insert(item);
      if (const RayTree::Sphere* s = sphereOf(item)) {
        const double inner = EnterSphere(*s, s->radius - kGraze, r.origin, r.direction);
        const double outer = EnterSphere(*s, s->radius + kGraze, r.origin, r.direction);
        EXPECT_TRUE(inner != kInf || outer != kInf) << what << ": sphere " << item << " not entered";
        if (inner != kInf && outer != kInf) {
          EXPECT_NEAR(enter, EnterSphere(*s, s->radius, r.origin, r.direction), 1e-3)
              << what << ": sphere " << item;
        }
        return;
      }
      const double t = Enter(boxes[item], r.origin, r.direction);
      if (t != kInf) {
        EXPECT_NEAR(enter, t, 1e-3 * std::max(1.0, t)) << what << ": box " << item;
      }
    });
    std::multiset<std::size_t> expected;
    double nearest = kInf;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (const RayTree::Sphere* s = sphereOf(i)) {
        const double t = EnterSphere(*s, s->radius, r.origin, r.direction);
        if (t == kInf) continue;
        nearest = std::min(nearest, t);
        if (EnterSphere(*s, s->radius - kGraze, r.origin, r.direction) != kInf &&
            EnterSphere(*s, s->radius + kGraze, r.origin, r.direction) != kInf)
          expected.insert(i);
        continue;
      }
      const double t = Enter(boxes[i], r.origin, r.direction);
      if (t == kInf) continue;
      nearest = std::min(nearest, t);
      if (Enter({boxes[i].lo - Vec3(kGraze), boxes[i].hi + Vec3(kGraze)}, r.origin, r.direction) != kInf &&
          Enter({boxes[i].lo + Vec3(kGraze), boxes[i].hi - Vec3(kGraze)}, r.origin, r.direction) != kInf)
        expected.insert(i);
    }
    for (std::size_t i : expected)
      EXPECT_EQ(seen.count(i), 1u) << what << ": item " << i << " missed or repeated";
    best = kInf;
    WalkAs(form, tree, r, best, [&](std::size_t item, float enter) {
      best = std::min(best,
                      sphereOf(item) ? enter : static_cast<float>(Enter(boxes[item], r.origin, r.direction)));
    });
    if (nearest == kInf)
      EXPECT_EQ(best, kInf) << what;
    else
      EXPECT_NEAR(best, nearest, 1e-3) << what;
  }
}

/// Every `every`-th item of `boxes` made a sphere that its box holds (centred, touching the
/// box's narrowest sides); the rest stay boxes.
std::vector<RayTree::Sphere> SpheresIn(const std::vector<Aabb>& boxes, int every) {
  std::vector<RayTree::Sphere> spheres(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); i += static_cast<std::size_t>(every)) {
    const Vec3 half = (boxes[i].hi - boxes[i].lo) * 0.5f;
    spheres[i] = {boxes[i].lo + half, std::min({half.x, half.y, half.z})};
  }
  return spheres;
}

/// Rays from inside the first few spheres, which must not see those.
void AddRaysFromInside(const std::vector<RayTree::Sphere>& spheres, std::mt19937& rng,
                       std::vector<Ray>& rays) {
  std::uniform_real_distribution<float> unit(-1, 1);
  for (std::size_t i = 0, added = 0; i < spheres.size() && added < 40; ++i) {
    if (spheres[i].radius <= 0.01f) continue;
    const Vec3 step = spheres[i].radius * 0.5f * Vec3(unit(rng), unit(rng), unit(rng)) / std::sqrt(3.0f);
    Vec3 d(unit(rng), unit(rng), unit(rng));
    if (added % 4 == 0) d = Vec3(0, 0, 1);
    rays.push_back({spheres[i].centre + step, glm::normalize(d)});
    ++added;
  }
}

/// The same in every form.
void ExpectMatchesBruteForce(const RayTree& tree, const std::vector<Aabb>& boxes,
                             const std::vector<Ray>& rays, const char* what,
                             const std::vector<RayTree::Sphere>& spheres = {}) {
  for (const Form& form : kForms)
    ExpectMatchesBruteForceAs(form, tree, boxes, rays, std::string(what) + ", " + form.what, spheres);
}

}  // namespace

TEST(RayTree, WalksMatchABruteForceSearch) {
  const Case cases[] = {
      {"empty", 0, 0},
      {"one box", 1, 0},
      {"two boxes", 2, 0},
      {"one node short", 7, 0},
      {"one full node", 8, 0},
      {"one past a node", 9, 0},
      {"scattered", 500, 0},
      {"all the same box", 40, 1},
      {"flat boxes", 200, 2},
      {"a row", 100, 3},
      {"world-sized boxes", 500, 4},
  };
  std::mt19937 rng(3);
  const std::vector<Ray> rays = Rays(rng);
  for (const Case& c : cases) {
    const std::vector<Aabb> boxes = Boxes(c, rng);
    RayTree tree;
    tree.Build(boxes);
    EXPECT_EQ(tree.size(), boxes.size()) << c.what;
    ExpectMatchesBruteForce(tree, boxes, rays, c.what);
  }
}

TEST(RayTree, RefitFollowsMovedBoxesAndRebuildsOnceTheTreeHasDegraded) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0, 1);
  const std::vector<Ray> rays = Rays(rng);
  std::vector<Aabb> boxes = Boxes({"scattered", 300, 0}, rng);
  RayTree tree;
  tree.Build(boxes);
  const float built = tree.builtCost();

  // A nudge of every box keeps the tree's shape.
  for (Aabb& b : boxes) {
    const Vec3 step{0.2f * unit(rng), -0.2f * unit(rng), 0.1f};
    b.lo += step;
    b.hi += step;
  }
  EXPECT_FALSE(tree.Refit(boxes));
  EXPECT_LT(tree.cost(), RayTree::kRebuildRatio * built);
  ExpectMatchesBruteForce(tree, boxes, rays, "nudged");

  // Boxes swapping places across the field make the old grouping useless: it is rebuilt.
  std::shuffle(boxes.begin(), boxes.end(), rng);
  EXPECT_TRUE(tree.Refit(boxes));
  EXPECT_LT(tree.cost(), RayTree::kRebuildRatio * tree.builtCost());
  ExpectMatchesBruteForce(tree, boxes, rays, "shuffled");

  // A different number of boxes is a new tree.
  boxes.resize(120);
  EXPECT_TRUE(tree.Refit(boxes));
  EXPECT_EQ(tree.size(), 120u);
  ExpectMatchesBruteForce(tree, boxes, rays, "fewer");
}

TEST(RayTree, SphereItemsAreEnteredExactlyAndOnlyFromOutside) {
  struct SphereCase {
    const char* what;
    Case boxes;
    int every;  // every n-th item a sphere
  };
  const SphereCase cases[] = {
      {"one sphere", {"", 1, 0}, 1},       {"a node of spheres", {"", 8, 0}, 1},
      {"all spheres", {"", 500, 0}, 1},    {"half spheres", {"", 500, 0}, 2},
      {"a few spheres", {"", 300, 0}, 7},  {"spheres in a row", {"", 100, 3}, 1},
      {"the same sphere", {"", 40, 1}, 1}, {"flat boxes, some spheres", {"", 200, 2}, 3},
  };
  std::mt19937 rng(7);
  for (const SphereCase& c : cases) {
    const std::vector<Aabb> boxes = Boxes(c.boxes, rng);
    const std::vector<RayTree::Sphere> spheres = SpheresIn(boxes, c.every);
    std::vector<Ray> rays = Rays(rng);
    AddRaysFromInside(spheres, rng, rays);
    RayTree tree;
    tree.Build(boxes, spheres);
    ExpectMatchesBruteForce(tree, boxes, rays, c.what, spheres);
  }
}

TEST(RayTree, RefitFollowsMovedSpheresAndItemsThatBecomeOrStopBeingSpheres) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<Aabb> boxes = Boxes({"scattered", 300, 0}, rng);
  std::vector<RayTree::Sphere> spheres = SpheresIn(boxes, 2);
  std::vector<Ray> rays = Rays(rng);
  RayTree tree;
  tree.Build(boxes, spheres);

  for (Aabb& b : boxes) {
    const Vec3 step{0.2f * unit(rng), -0.2f * unit(rng), 0.1f};
    b.lo += step;
    b.hi += step;
  }
  spheres = SpheresIn(boxes, 2);
  AddRaysFromInside(spheres, rng, rays);
  EXPECT_FALSE(tree.Refit(boxes, spheres));
  ExpectMatchesBruteForce(tree, boxes, rays, "moved", spheres);

  // Every item a sphere: the nodes whose items all are now test spheres in place of boxes.
  spheres = SpheresIn(boxes, 1);
  AddRaysFromInside(spheres, rng, rays);
  EXPECT_FALSE(tree.Refit(boxes, spheres));
  ExpectMatchesBruteForce(tree, boxes, rays, "all spheres", spheres);

  // No spheres at all: the small groups of spheres the tree keeps apart are gone, so it is
  // built afresh.
  EXPECT_TRUE(tree.Refit(boxes));
  ExpectMatchesBruteForce(tree, boxes, rays, "no spheres");
}

TEST(RayTree, WalksVisitTheNearestBoxFirstInEveryOctant) {
  // A row of boxes along a diagonal, cast along from either end: a visitor that lowers `best`
  // to each box it is given prunes the rest of the row only when the nearest box comes first.
  // Then the row is turned end for end, which a refit follows without rebuilding: the order of
  // each node's children must follow too.
  for (int octant = 0; octant < 8; ++octant) {
    const Vec3 sign{octant & 1 ? -1.0f : 1.0f, octant & 2 ? -1.0f : 1.0f, octant & 4 ? -1.0f : 1.0f};
    RayTree tree;
    for (const bool turned : {false, true}) {
      std::vector<Aabb> boxes;
      for (int i = 0; i < 200; ++i) {
        const Vec3 at = sign * (2.0f * static_cast<float>(turned ? 199 - i : i));
        boxes.push_back({at - Vec3(0.5f), at + Vec3(0.5f)});
      }
      if (turned)
        EXPECT_FALSE(tree.Refit(boxes)) << "octant " << octant;
      else
        tree.Build(boxes);
      const Vec3 d = glm::normalize(sign);
      for (const Ray& r : {Ray{-5.0f * sign, d}, Ray{403.0f * sign, -d}}) {
        for (const auto& lanes : kLanes) {
          float best = kInf;
          int visits = 0;
          WalkAs({lanes.what, 0, lanes.lanes}, tree, r, best, [&](std::size_t item, float) {
            ++visits;
            best = std::min(best, static_cast<float>(Enter(boxes[item], r.origin, r.direction)));
          });
          EXPECT_EQ(visits, 1) << "octant " << octant << (turned ? ", turned, " : ", ") << lanes.what;
          EXPECT_NEAR(best, 4.5 * std::sqrt(3.0), 1e-3)
              << "octant " << octant << (turned ? ", turned, " : ", ") << lanes.what;
        }
      }
    }
  }
}

TEST(RayTree, GroupsItemsIntoTheNodesOfLeastSummedArea) {
  // Clusters of equal boxes (crates stacked in one place), far apart: a node over part of a
  // cluster is as large as the whole cluster, so the cheapest tree has the fewest nodes below
  // the root, each a cluster's box: one per cluster, or none for a cluster whose items fit
  // straight into the root's spare slots.
  struct Fold {
    int clusters, perCluster;
    int clusterNodes;  // nodes below the root
  } const folds[] = {
      {2, 8, 2},
      {3, 5, 2},  // five items in the root, two cluster nodes beside them
      {8, 8, 8},
      {1, 7, 0},  // all in the root
  };
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> unit(0, 1);
  const auto area = [](const Aabb& b) {
    const Vec3 e = b.hi - b.lo;
    return 2.0 * (e.x * e.y + e.y * e.z + e.z * e.x);
  };
  for (const Fold& f : folds) {
    const Aabb cluster{-Vec3(unit(rng), unit(rng), unit(rng)), Vec3(unit(rng), unit(rng), unit(rng))};
    std::vector<Aabb> boxes;
    Aabb all{Vec3(kInf), Vec3(-kInf)};
    double items = 0;
    for (int c = 0; c < f.clusters; ++c) {
      const Vec3 at{10.0f * static_cast<float>(c % 3), 10.0f * static_cast<float>(c / 3), 0};
      for (int i = 0; i < f.perCluster; ++i) {
        boxes.push_back({cluster.lo + at, cluster.hi + at});
        items += area(cluster);
        all = {glm::min(all.lo, boxes.back().lo), glm::max(all.hi, boxes.back().hi)};
      }
    }
    RayTree tree;
    tree.Build(boxes);
    const double expected = (items + f.clusterNodes * area(cluster)) / area(all);
    EXPECT_NEAR(tree.builtCost(), expected, 1e-4 * expected) << f.clusters << " x " << f.perCluster;
  }
}

// A build for a target without the x86 lane instructions, or one that asks for the portable code
// (the scalar test program), walks with the portable code alone.
TEST(RayTree, NativeLanesUseTheLaneInstructionsOnlyWhereTheBuildHasThem) {
#if defined(__SSE__) && !defined(STRANDSAUR_SCALAR_LANES)
  EXPECT_TRUE(RayTree::kNativeLaneInstructions);
#else
  EXPECT_FALSE(RayTree::kNativeLaneInstructions);
#endif
}
