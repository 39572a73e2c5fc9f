#pragma once
// Internal to the physics library: the bounding-volume tree that ray casts walk.
//
// Bullet's broadphase tree is built for finding overlapping pairs: it changes a little every
// step, its nodes are scattered over the heap and it tests one box at a time. A ray cast wants
// the opposite, so the world keeps this second tree of the same boxes for it:
//  - eight children per node, their boxes stored axis by axis in two groups of four, so that a
//    node's boxes are tested together with 4-wide float arithmetic (which every target has);
//  - nodes in one array in depth-first order (a parent before its children);
//  - built top-down by the surface area heuristic as a binary tree with one item per leaf, then
//    folded into eight-wide nodes so that the nodes' summed surface (how often rays enter them)
//    is least;
//  - refitted in place (one pass from the last node to the first) when only boxes moved, and
//    rebuilt when that has made it much worse than a fresh build would be.
// The walk visits children nearest first (by an order of each node's children fixed at build for
// each octant of directions: their centres along the octant's diagonal, so that the walk needs
// no sorting branches) and skips every box that begins beyond the best hit so far, which the
// visitor lowers as it finds hits. It is written once per octant of directions, so that which
// face of a box the ray enters through on each axis is a constant.
//
// An item may also be a sphere, which the walk tests exactly before it visits it: a sphere fills
// about half its box, so this spares the visitor the rays that only cross the box's corners, and
// the visitor learns the exact entry without testing again. A node whose slots are all spheres
// holds the spheres instead of boxes and tests them 4-wide in place of its boxes (the first
// group only, when that holds them all), and so does a quad, a group of up to four spheres kept
// in a smaller array of its own; a sphere in a node that also holds boxes or nodes is entered by
// its box and then tested on its own (testing both shapes 4-wide in such nodes costs more than
// it saves). The hits a node of spheres or a quad reports are visited at once, nearest first.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/charconv.h"
#include "platform/core/math.h"

// The x86 lane instructions, unless the build asks for the portable code that other targets (ARM
// phones) run: STRANDSAUR_SCALAR_LANES, set for the whole build by the CMake option of that name
// and always for the scalar test program.
#if defined(__SSE__) && !defined(STRANDSAUR_SCALAR_LANES)
#define STRANDSAUR_RAY_TREE_SSE 1
#else
#define STRANDSAUR_RAY_TREE_SSE 0
#endif

namespace platform {

struct BuildNode;

struct Aabb {
  Vec3 lo{0, 0, 0};
  Vec3 hi{0, 0, 0};
};

/// Where the ray from `o` along the unit vector `d` enters the sphere at `centre` from outside;
/// +inf when it misses it, passes it by or starts inside it. The nodes of spheres test four at
/// once the same way.
inline float EnterSphere(const Vec3& o, const Vec3& d, const Vec3& centre, float radius) {
  const Vec3 m = o - centre;
  const float b = glm::dot(m, d), r2 = radius * radius;
  const float c = glm::dot(m, m) - r2;
  // The radius squared less the squared distance of the centre from the line: b * b - c would
  // lose millimetres to cancellation on a glancing ray tens of metres out.
  const Vec3 h = m - b * d;
  const float disc = r2 - glm::dot(h, h);
  if (!(c > 0 && b <= 0 && disc >= 0)) return std::numeric_limits<float>::infinity();
  return std::max(-b - std::sqrt(disc), 0.0f);
}

class RayTree {
 public:
  /// An item that is a sphere; a negative radius marks an item that is not.
  struct Sphere {
    Vec3 centre{0, 0, 0};
    float radius = -1;
  };

  /// A fresh tree over `boxes`; item i of the walk is boxes[i]. `spheres` is empty or has one
  /// entry per item: where its radius is >= 0, item i is that sphere (which lies inside
  /// boxes[i]), and the walk tests the sphere exactly instead of the box.
  void Build(const std::vector<Aabb>& boxes, const std::vector<Sphere>& spheres = {});

  /// The same items with new boxes (and spheres, which may also change which items are
  /// spheres). Rebuilds instead when the refitted tree's cost has grown past `kRebuildRatio`
  /// times the cost it had when built (or when the number of boxes is not size(), or an item
  /// the tree keeps in a small group of spheres is no longer one). True when it rebuilt.
  bool Refit(const std::vector<Aabb>& boxes, const std::vector<Sphere>& spheres = {});

  std::size_t size() const { return items_; }

  /// How the walk reads the lanes of its 4-wide comparisons: with the x86 vector instructions
  /// where the target has them, or portably, as every other target (an ARM phone) does. Both
  /// are compiled everywhere, so that the tests walk the portable path on a desktop too.
  enum class Lanes { kNative, kPortable };
  /// Whether kNative uses the target's lane instructions (else it is the portable code too).
  static constexpr bool kNativeLaneInstructions = STRANDSAUR_RAY_TREE_SSE;

  /// Calls visit(item, enter) for the items the ray from `origin` along the unit vector
  /// `direction` enters before `best`, roughly nearest first, with where it enters them: the
  /// box of an item that is not a sphere (0 when the ray starts inside it), and the sphere
  /// itself for one that is; a ray that starts inside a sphere does not enter it. visit may
  /// lower `best`, which prunes the rest of the walk.
  template <Lanes kLanes = Lanes::kNative, class Visit>
  void Walk(const Vec3& origin, const Vec3& direction, float& best, Visit&& visit) const {
    Walk<kLanes>(origin, direction, 1.0f, best, visit);
  }
  /// The same along a `direction` of any `length` (> 0 and finite, which the caller has worked
  /// out already); `best` and `enter` are still distances along the unit direction. Saves
  /// normalising first: the walk only needs length / direction, whose division can start
  /// before the length is known.
  template <Lanes kLanes = Lanes::kNative, class Visit>
  void Walk(const Vec3& origin, const Vec3& direction, float length, float& best, Visit&& visit) const;

  /// The surface area heuristic's cost of the tree: the summed surface of every box the walk
  /// may test, over the surface of the root's box.
  float cost() const { return cost_; }
  float builtCost() const { return builtCost_; }

  static constexpr float kRebuildRatio = 1.5f;

 private:
  using F4 = float __attribute__((vector_size(16)));
  using I4 = std::int32_t __attribute__((vector_size(16)));

  static constexpr int kGroups = 2;           // four-wide groups of children per node
  static constexpr int kWidth = 4 * kGroups;  // children per node
  /// Per group, rows 0-2: the children's lower corners (x, y, z), rows 3-5 their upper corners;
  /// in a node of spheres, rows 0-2 their centres and row 3 their radii squared (4-5 unused).
  /// A child index >= 0 refers to a node (see kIndexBits); < 0 is the item ~child, or the
  /// sphere ~child ^ kSphereItem still to be tested. An unused slot has an empty box (lower
  /// corner +inf, upper -inf) that no ray enters, read as a box or as a sphere. In a node of
  /// boxes, order[r] lists the slots farthest first for rays in octant r of directions (0-3,
  /// those with z >= 0; octant 7 - r reads it backwards). 256 bytes, four whole cache lines.
  struct alignas(64) Node {
    F4 box[kGroups][6];
    std::int32_t child[kWidth];
    std::uint8_t order[4][kWidth];
  };
  static constexpr std::int32_t kUnused = std::numeric_limits<std::int32_t>::min();
  static constexpr std::int32_t kSphereItem = std::int32_t{1} << 30;
  /// A reference to a node is its index, with the kind of its slots above kIndexBits, so that
  /// the walk knows which test to run before the node itself has arrived.
  static constexpr int kIndexBits = 28;
  static constexpr std::int32_t kIndexMask = (std::int32_t{1} << kIndexBits) - 1;
  /// A node of boxes, of spheres, of at most four spheres (all in its first group), or a Quad.
  enum Kind : std::int32_t { kBoxes = 0, kSpheres = 1, kFourSpheres = 2, kQuad = 3 };
  /// At most four spheres below a node of boxes, held apart from the nodes in a third of the
  /// space (most spheres end up in such small groups, and a smaller tree stays in cache). A
  /// reference to a quad is its index in quads_ with kQuad above kIndexBits.
  struct Quad {
    F4 rows[4];  // as in a node of spheres
    std::int32_t child[4];
  };

  /// A child waiting to be looked at: its reference in the low 32 bits, where the ray enters its
  /// box (a float) in the high 32. One integer, so that choosing between two is a single move.
  using Entry = std::uint64_t;
  static std::int32_t ChildOf(Entry e) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(e)); }
  static float EnterOf(Entry e) { return BitCast<float>(static_cast<std::uint32_t>(e >> 32)); }

  /// Lanes of a and b (b's numbered 4-7), in the order given.
  template <int i0, int i1, int i2, int i3>
  static I4 Interleave(I4 a, I4 b) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, i0, i1, i2, i3);
#else
    return __builtin_shuffle(a, b, I4{i0, i1, i2, i3});
#endif
  }

  /// Bit i set when lane i of the comparison result is.
  template <Lanes kLanes>
  static unsigned LanesSet(I4 lanes) {
#if STRANDSAUR_RAY_TREE_SSE
    if constexpr (kLanes == Lanes::kNative)
      return static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<F4>(lanes)));
#endif
    return (lanes[0] & 1u) | (lanes[1] & 2u) | (lanes[2] & 4u) | (lanes[3] & 8u);
  }

  template <Lanes kLanes>
  static F4 Sqrt(F4 v) {
#if STRANDSAUR_RAY_TREE_SSE
    if constexpr (kLanes == Lanes::kNative) return __builtin_ia32_sqrtps(v);
#endif
    return F4{__builtin_sqrtf(v[0]), __builtin_sqrtf(v[1]), __builtin_sqrtf(v[2]), __builtin_sqrtf(v[3])};
  }

  struct Ray4 {
    F4 o[3], d[3], inv[3];  // origin, direction and 1 / direction, each in all four lanes
  };
  /// Whether the walk's ray enters the sphere from outside, and where (`t`).
  static bool EnterSphere(const Sphere& s, const Ray4& ray, float& t) {
    t = platform::EnterSphere({ray.o[0][0], ray.o[1][0], ray.o[2][0]},
                              {ray.d[0][0], ray.d[1][0], ray.d[2][0]}, s.centre, s.radius);
    return t < std::numeric_limits<float>::infinity();
  }
  template <Lanes kLanes, int kOctant, class Visit>
  void WalkOctant(const Ray4& ray, float& best, Visit& visit) const;

  int Emit(const std::vector<BuildNode>& built, const std::vector<Sphere>& spheres, int at, int depth);
  /// Writes every slot's box or sphere and every reference's kind, last node first; returns
  /// the cost.
  float Fit(const std::vector<Aabb>& boxes, const std::vector<Sphere>& spheres);

  std::vector<Node> nodes_;
  std::vector<Quad> quads_;
  std::int32_t root_ = 0;  // the reference to node 0
  std::size_t items_ = 0;
  float cost_ = 0, builtCost_ = 0;
  int depth_ = 0;  // nodes on the longest path from the root
  mutable std::vector<Entry> stack_;
  std::vector<Sphere> spheres_;                // the items', for spheres in nodes of boxes
  std::vector<std::pair<Aabb, Kind>> fitted_;  // Fit's scratch: each node's box and kind
  std::vector<Aabb> fittedQuads_;              // and each quad's box
  bool stale_ = false;                         // set by Fit when a quad's item is no sphere now
};

template <RayTree::Lanes kLanes, class Visit>
void RayTree::Walk(const Vec3& origin, const Vec3& direction, float length, float& best,
                   Visit&& visit) const {
  if (nodes_.empty()) return;
  // All three axes at once, in the lanes of one vector (the fourth lane is a spare 1). The
  // octant comes from the signs alone (-0 counts as negative), so that the jump into its walk
  // is settled while the division still runs.
  const F4 d{direction[0], direction[1], direction[2], 1.0f};
  const unsigned octant = LanesSet<kLanes>(reinterpret_cast<I4>(d) < 0) & 7u;  // bit a: negative along a
  const F4 len{length, length, length, length};
  F4 inv = F4{1, 1, 1, 1} / d * len;
  // A component too small to invert (zero included) stands for a tiny step of its sign, 1e-20 of
  // the length: the slabs it runs along give +-inf or huge values, never NaN (0 * inf).
  const F4 big{1e20f, 1e20f, 1e20f, 1e20f};
  inv = inv > big ? big : inv;
  inv = inv < -big ? -big : inv;
  // The unit direction, for the spheres' test: not needed before the first sphere is reached.
  const F4 unit = d / len;
  Ray4 ray;
  for (int a = 0; a < 3; ++a) {
    ray.o[a] = F4{origin[a], origin[a], origin[a], origin[a]};
    ray.d[a] = F4{unit[a], unit[a], unit[a], unit[a]};
    ray.inv[a] = F4{inv[a], inv[a], inv[a], inv[a]};
  }
  switch (octant) {
    case 0:
      return WalkOctant<kLanes, 0>(ray, best, visit);
    case 1:
      return WalkOctant<kLanes, 1>(ray, best, visit);
    case 2:
      return WalkOctant<kLanes, 2>(ray, best, visit);
    case 3:
      return WalkOctant<kLanes, 3>(ray, best, visit);
    case 4:
      return WalkOctant<kLanes, 4>(ray, best, visit);
    case 5:
      return WalkOctant<kLanes, 5>(ray, best, visit);
    case 6:
      return WalkOctant<kLanes, 6>(ray, best, visit);
    default:
      return WalkOctant<kLanes, 7>(ray, best, visit);
  }
}

template <RayTree::Lanes kLanes, int kOctant, class Visit>
void RayTree::WalkOctant(const Ray4& ray, float& best, Visit& visit) const {
  // Bit a of the octant: the direction is negative along axis a, so the ray enters through the
  // upper face there.
  constexpr int kNx0 = kOctant & 1 ? 3 : 0, kNy0 = kOctant & 2 ? 4 : 1, kNz0 = kOctant & 4 ? 5 : 2;
  constexpr int kFx0 = kOctant & 1 ? 0 : 3, kFy0 = kOctant & 2 ? 1 : 4, kFz0 = kOctant & 4 ? 2 : 5;
  constexpr int kRow = kOctant < 4 ? kOctant : 7 - kOctant;
  constexpr bool kReversed = kOctant >= 4;
  const F4* o = ray.o;
  const F4* d = ray.d;
  const F4* inv = ray.inv;
  const F4 zero{0, 0, 0, 0};
  const Node* nodes = nodes_.data();
  const Quad* quads = quads_.data();
  Entry* stack = stack_.data();  // sized at build for the deepest path
  int top = 0;
  std::int32_t at = root_;  // the node being looked at
  Entry next;
  for (;;) {
    const std::int32_t kind = at >> kIndexBits;
    if (kind == kBoxes) {
      const Node& n = nodes[at];
      const F4 limit{best, best, best, best};
      Entry slot[kWidth];  // each child's entry, where the ray enters its box
      unsigned entered = 0, items = 0;
      for (int g = 0; g < kGroups; ++g) {
        const F4* box = n.box[g];
        const F4 nx = (box[kNx0] - o[0]) * inv[0], fx = (box[kFx0] - o[0]) * inv[0];
        const F4 ny = (box[kNy0] - o[1]) * inv[1], fy = (box[kFy0] - o[1]) * inv[1];
        const F4 nz = (box[kNz0] - o[2]) * inv[2], fz = (box[kFz0] - o[2]) * inv[2];
        const F4 nxy = nx > ny ? nx : ny, nzz = nz > zero ? nz : zero;
        const F4 fxy = fx < fy ? fx : fy, fzl = fz < limit ? fz : limit;
        const F4 tmin = nxy > nzz ? nxy : nzz;
        const F4 tmax = fxy < fzl ? fxy : fzl;
        entered |= LanesSet<kLanes>(tmin <= tmax) << (4 * g);
        I4 child;
        std::memcpy(&child, n.child + 4 * g, sizeof child);
        items |= LanesSet<kLanes>(child < 0) << (4 * g);
        const I4 enter = reinterpret_cast<I4>(tmin);
        // Lane pairs (child, enter) as Entry values: the low half of a 64-bit integer is the
        // first in memory only on little-endian targets.
        constexpr bool kLittle = std::endian::native == std::endian::little;
        const I4 inFront = kLittle ? child : enter, behind = kLittle ? enter : child;
        const I4 first = Interleave<0, 4, 1, 5>(inFront, behind),
                 second = Interleave<2, 6, 3, 7>(inFront, behind);
        std::memcpy(slot + 4 * g, &first, sizeof first);
        std::memcpy(slot + 4 * g + 2, &second, sizeof second);
      }
      const std::uint8_t* order = n.order[kRow];  // the slots far to near for this octant
      // Items entered are visited here and now, nearest first; a visit may lower `best`.
      if (const unsigned visits = entered & items; visits != 0) {
        for (int k = kWidth; k-- > 0;) {
          const int i = order[kReversed ? kWidth - 1 - k : k];
          if (!((visits >> i) & 1)) continue;
          const std::int32_t item = ~ChildOf(slot[i]);
          float t = EnterOf(slot[i]);
          if (item & kSphereItem) {
            if (EnterSphere(spheres_[static_cast<std::size_t>(item ^ kSphereItem)], ray, t) && t <= best)
              visit(static_cast<std::size_t>(item ^ kSphereItem), t);
          } else if (t <= best) {
            visit(static_cast<std::size_t>(item), t);
          }
        }
      }
      const unsigned below = entered & ~items;
      if (below == 0) {
        // Nothing to go down into (about half the nodes): a branch rather than the pushes'
        // data flow, so that the processor may start on the next entry while this node's test
        // is still being worked out.
        if (top == 0) return;
        next = stack[--top];
      } else {
        // Push the child nodes entered, farthest first, without a branch on how many there
        // are. `next` follows the top of the stack in registers, so that it need not be read
        // back.
        next = top > 0 ? stack[top - 1] : 0;
        for (int k = 0; k < kWidth; ++k) {
          const int i = order[kReversed ? kWidth - 1 - k : k];
          const Entry e = slot[i];
          const bool pushed = (below >> i) & 1;
          stack[top] = e;
          next = pushed ? e : next;
          top += pushed;
        }
        --top;
      }
    } else {
      // A node of spheres or a quad, whose first group is laid out alike.
      const F4* rows;
      const std::int32_t* child;
      if (kind == kQuad) {
        rows = quads[at & kIndexMask].rows;
        child = quads[at & kIndexMask].child;
      } else {
        rows = nodes[at & kIndexMask].box[0];
        child = nodes[at & kIndexMask].child;
      }
      const F4 limit{best, best, best, best};
      float t[kWidth];
      unsigned entered = 0;
      for (int g = 0; g < kGroups; ++g) {
        if (g > 0 && kind >= kFourSpheres) break;
        const F4* sphere = rows + 6 * g;
        // From outside (c > 0), towards the centre (b <= 0), not passing it by (disc >= 0),
        // entering at -b - sqrt(disc) <= best: q = -b - best <= 0, or q * q <= disc. The
        // walk's branches wait only for that; the square root is needed only for the order.
        // disc is the radius squared less the squared distance of the centre from the line:
        // b * b - c would lose millimetres to cancellation on a glancing ray tens of metres out.
        const F4 mx = o[0] - sphere[0], my = o[1] - sphere[1], mz = o[2] - sphere[2];
        const F4 b = mx * d[0] + my * d[1] + mz * d[2];
        const F4 c = mx * mx + my * my + mz * mz - sphere[3];
        const F4 hx = mx - b * d[0], hy = my - b * d[1], hz = mz - b * d[2];
        const F4 disc = sphere[3] - (hx * hx + hy * hy + hz * hz);
        const F4 q = -b - limit;
        const I4 in = (c > zero) & (b <= zero) & (disc >= zero) & ((q <= zero) | (q * q <= disc));
        const F4 tmin = -b - Sqrt<kLanes>(disc > zero ? disc : zero);
        entered |= LanesSet<kLanes>(in) << (4 * g);
        for (int l = 0; l < 4; ++l) t[4 * g + l] = tmin[l];
      }
      // Every lane entered is a hit: visit them nearest first now, not through the stack.
      while (entered != 0) {
        int k = std::countr_zero(entered);
        for (unsigned rest = entered & (entered - 1); rest != 0; rest &= rest - 1) {
          const int x = std::countr_zero(rest);
          k = t[x] < t[k] ? x : k;
        }
        entered &= ~(1u << k);
        if (t[k] <= best) visit(static_cast<std::size_t>(~child[k]), t[k]);
      }
      if (top == 0) return;
      next = stack[--top];
    }
    while (EnterOf(next) > best) {
      if (top == 0) return;
      next = stack[--top];
    }
    at = ChildOf(next);
  }
}

}  // namespace platform
