#include "platform/physics/ray_tree.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace platform {

/// The most slots a node of the folded tree has (RayTree::kWidth, checked in Emit).
constexpr int kFoldWidth = 8;

/// A node of the binary tree the build makes first, before it is folded into eight-wide nodes.
struct BuildNode {
  float area = 0;  // of the subtree's box
  int left = -1, right = -1;
  int item = -1;  // >= 0 for a leaf
  int count = 1;  // items below
  /// How the fold spends slots on this subtree (see Fold): share[k], for k = 2..kFoldWidth, is
  /// how many of k slots go to the left subtree, 0 when the subtree takes one slot as a node of
  /// its own; share[1] is how many of a node's own kFoldWidth slots go to the left.
  std::int8_t share[kFoldWidth + 1] = {};
};

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kBins = 16;
/// Up to this many items, a split tries every boundary on every axis instead of binning.
constexpr std::size_t kSweepMax = kBins;

Aabb Empty() {
  return {Vec3(kInf), Vec3(-kInf)};
}

void Grow(Aabb& into, const Aabb& b) {
  into.lo = glm::min(into.lo, b.lo);
  into.hi = glm::max(into.hi, b.hi);
}

float Area(const Aabb& b) {
  const Vec3 e = glm::max(b.hi - b.lo, Vec3(0));
  return 2 * (e.x * e.y + e.y * e.z + e.z * e.x);
}

/// The build's own box: both corners in four float lanes (x, y, z and an unused 0), so that
/// growing one is two vector operations on every target.
using F4 = float __attribute__((vector_size(16)));
struct Box4 {
  F4 lo, hi;
};

Box4 Empty4() {
  return {F4{kInf, kInf, kInf, kInf}, F4{-kInf, -kInf, -kInf, -kInf}};
}

void Grow(Box4& into, const Box4& b) {
  into.lo = b.lo < into.lo ? b.lo : into.lo;
  into.hi = b.hi > into.hi ? b.hi : into.hi;
}

float Area(const Box4& b) {
  const F4 zero{0, 0, 0, 0};
  F4 e = b.hi - b.lo;
  e = e > zero ? e : zero;
  return 2 * (e[0] * e[1] + e[1] * e[2] + e[2] * e[0]);
}

/// The boundary k between groups [0, k) and [k, n) of least cost by the surface area heuristic
/// (each side's area times its count of items), over the boundaries with items on both sides;
/// `cost` gets that cost. -1 when no boundary costs less than infinity. n <= kBins.
int CheapestBoundary(const Box4* groups, const int* counts, int n, double& cost) {
  double rightCost[kBins] = {};
  Box4 right = Empty4();
  int rightCount = 0;
  for (int k = n - 1; k > 0; --k) {
    Grow(right, groups[k]);
    rightCount += counts[k];
    rightCost[k] = Area(right) * static_cast<double>(rightCount);
  }
  const int total = rightCount + (n > 0 ? counts[0] : 0);
  Box4 left = Empty4();
  int leftCount = 0;
  int best = -1;
  cost = kInf;
  for (int k = 1; k < n; ++k) {
    Grow(left, groups[k - 1]);
    leftCount += counts[k - 1];
    if (leftCount == 0 || leftCount == total) continue;
    const double c = Area(left) * static_cast<double>(leftCount) + rightCost[k];
    if (c < cost) {
      cost = c;
      best = k;
    }
  }
  return best;
}

/// Top-down build by the surface area heuristic: over binned centres along the widest axis for
/// many items, over every boundary on every axis for a few.
class Builder {
 public:
  Builder(const std::vector<Aabb>& boxes, std::vector<BuildNode>& out) : out_(out) {
    items_.resize(boxes.size());
    std::iota(items_.begin(), items_.end(), 0);
    boxes_.reserve(boxes.size());
    centres_.reserve(boxes.size());
    for (const Aabb& b : boxes) {
      boxes_.push_back({F4{b.lo.x, b.lo.y, b.lo.z, 0}, F4{b.hi.x, b.hi.y, b.hi.z, 0}});
      centres_.push_back((boxes_.back().lo + boxes_.back().hi) * 0.5f);
    }
    out_.clear();
    out_.reserve(2 * boxes.size());
  }

  int Split(std::size_t begin, std::size_t end) {
    const int at = static_cast<int>(out_.size());
    out_.emplace_back();
    Box4 box = Empty4(), centres = Empty4();
    for (std::size_t i = begin; i < end; ++i) {
      Grow(box, boxes_[static_cast<std::size_t>(items_[i])]);
      const F4& c = centres_[static_cast<std::size_t>(items_[i])];
      Grow(centres, {c, c});
    }
    out_[static_cast<std::size_t>(at)].area = Area(box);
    out_[static_cast<std::size_t>(at)].count = static_cast<int>(end - begin);
    if (end - begin == 1) {
      out_[static_cast<std::size_t>(at)].item = items_[begin];
      return at;
    }
    std::size_t mid = end - begin <= kSweepMax ? Sweep(begin, end) : begin;
    if (mid == begin) {
      const F4 extent = centres.hi - centres.lo;
      const int axis =
          extent[0] >= extent[1] && extent[0] >= extent[2] ? 0 : (extent[1] >= extent[2] ? 1 : 2);
      mid = Partition(begin, end, axis, centres.lo[axis], extent[axis]);
      if (mid == begin || mid == end) {
        // All centres in one bin (or equal): halve by order along the axis.
        mid = begin + (end - begin) / 2;
        std::nth_element(items_.begin() + static_cast<std::ptrdiff_t>(begin),
                         items_.begin() + static_cast<std::ptrdiff_t>(mid),
                         items_.begin() + static_cast<std::ptrdiff_t>(end),
                         [&](int a, int b) { return Centre(a, axis) < Centre(b, axis); });
      }
    }
    const int left = Split(begin, mid);
    const int right = Split(mid, end);
    out_[static_cast<std::size_t>(at)].left = left;
    out_[static_cast<std::size_t>(at)].right = right;
    return at;
  }

 private:
  /// The cheapest split of a few items: every boundary between their centres, sorted along
  /// each axis in turn, costed as in Partition. Leaves the items in the chosen order and returns
  /// where the left side ends (begin when no boundary costs less than infinity: the caller then
  /// bins, and halves by order when that fails too).
  std::size_t Sweep(std::size_t begin, std::size_t end) {
    const int n = static_cast<int>(end - begin);
    int order[kSweepMax], chosen[kSweepMax];
    Box4 sorted[kSweepMax];
    int ones[kSweepMax];
    std::fill(std::begin(ones), std::end(ones), 1);
    double bestCost = kInf;
    int bestCount = 0;
    std::copy(items_.begin() + static_cast<std::ptrdiff_t>(begin),
              items_.begin() + static_cast<std::ptrdiff_t>(end), order);
    for (int axis = 0; axis < 3; ++axis) {
      // Insertion sort: n is small, and the order along the last axis is as good a start as any.
      for (int i = 1; i < n; ++i) {
        const int item = order[i];
        const float key = Centre(item, axis);
        int j = i;
        for (; j > 0 && key < Centre(order[j - 1], axis); --j) order[j] = order[j - 1];
        order[j] = item;
      }
      for (int i = 0; i < n; ++i) sorted[i] = boxes_[static_cast<std::size_t>(order[i])];
      double cost = kInf;
      const int boundary = CheapestBoundary(sorted, ones, n, cost);
      if (boundary > 0 && cost < bestCost) {
        bestCost = cost;
        bestCount = boundary;
        std::copy(order, order + n, chosen);
      }
    }
    if (bestCount == 0) return begin;
    std::copy(chosen, chosen + n, items_.begin() + static_cast<std::ptrdiff_t>(begin));
    return begin + static_cast<std::size_t>(bestCount);
  }

  float Centre(int item, int axis) const { return centres_[static_cast<std::size_t>(item)][axis]; }

  int BinOf(int item, int axis, float lo, float scale) const {
    const float f = (Centre(item, axis) - lo) * scale;
    return f >= 0 ? static_cast<int>(std::min(f, kBins - 1.0f)) : 0;  // NaN lands in bin 0
  }

  /// Moves the items left of the cheapest bin boundary to the front; returns where they end.
  std::size_t Partition(std::size_t begin, std::size_t end, int axis, float lo, float extent) {
    if (!(extent > 0)) return begin;
    const float scale = kBins / extent;
    Box4 bins[kBins];
    int counts[kBins] = {};
    for (Box4& b : bins) b = Empty4();
    for (std::size_t i = begin; i < end; ++i) {
      const int k = BinOf(items_[i], axis, lo, scale);
      Grow(bins[k], boxes_[static_cast<std::size_t>(items_[i])]);
      ++counts[k];
    }
    double cost = kInf;
    const int bestBoundary = CheapestBoundary(bins, counts, kBins, cost);
    if (bestBoundary < 0) return begin;
    const auto it = std::partition(items_.begin() + static_cast<std::ptrdiff_t>(begin),
                                   items_.begin() + static_cast<std::ptrdiff_t>(end),
                                   [&](int item) { return BinOf(item, axis, lo, scale) < bestBoundary; });
    return static_cast<std::size_t>(it - items_.begin());
  }

  std::vector<BuildNode>& out_;
  std::vector<int> items_;
  std::vector<Box4> boxes_;
  std::vector<F4> centres_;
};

/// Chooses which binary nodes become nodes of the eight-wide tree. A ray enters a node about
/// as often as the node's surface area, and every item is one slot whatever the grouping, so
/// the cheapest fold is the one whose nodes have the least summed area. For each subtree and
/// slot count k, cost[k] is the least area of the nodes needed to hang the subtree from at most
/// k slots: one slot holding the subtree's own node, or the slots shared between its two halves.
/// Children come after their parent in `built`, so one pass from the back sees them first.
void Fold(std::vector<BuildNode>& built) {
  std::vector<std::array<double, kFoldWidth + 1>> cost(built.size());
  for (std::size_t n = built.size(); n-- > 0;) {
    BuildNode& b = built[n];
    std::array<double, kFoldWidth + 1>& c = cost[n];
    if (b.item >= 0) {
      c.fill(0);
      continue;
    }
    const auto& l = cost[static_cast<std::size_t>(b.left)];
    const auto& r = cost[static_cast<std::size_t>(b.right)];
    // The best share of k slots between the halves, and what it costs.
    // Where every cost is infinite or NaN (boxes as large as the world), the halves share evenly.
    const auto shared = [&](int k, std::int8_t& share) {
      double least = kInf;
      share = static_cast<std::int8_t>(k / 2);
      for (int j = 1; j < k; ++j) {
        const double split = l[static_cast<std::size_t>(j)] + r[static_cast<std::size_t>(k - j)];
        if (split < least) {
          least = split;
          share = static_cast<std::int8_t>(j);
        }
      }
      return least;
    };
    c[1] = b.area + shared(kFoldWidth, b.share[1]);
    for (int k = 2; k <= kFoldWidth; ++k) {
      std::int8_t share = 0;
      const double split = shared(k, share);
      if (split < c[1]) {
        c[static_cast<std::size_t>(k)] = split;
        b.share[k] = share;
      } else {
        c[static_cast<std::size_t>(k)] = c[1];
      }
    }
  }
}

/// Appends the slots that the fold hangs subtree `at` from when it has `k` of them.
void Slots(const std::vector<BuildNode>& built, int at, int k, int* slots, int& used) {
  const BuildNode& b = built[static_cast<std::size_t>(at)];
  if (k == 1 || b.item >= 0 || b.share[k] == 0) {
    slots[used++] = at;
    return;
  }
  Slots(built, b.left, b.share[k], slots, used);
  Slots(built, b.right, k - b.share[k], slots, used);
}

}  // namespace

void RayTree::Build(const std::vector<Aabb>& boxes, const std::vector<Sphere>& spheres) {
  nodes_.clear();
  quads_.clear();
  depth_ = 0;
  items_ = boxes.size();
  cost_ = builtCost_ = 0;
  if (boxes.empty()) return;
  std::vector<BuildNode> built;
  Builder(boxes, built).Split(0, boxes.size());
  Fold(built);
  nodes_.reserve(boxes.size() / 2 + 1);
  if (built[0].item >= 0) {
    // A single item: a root with one used slot.
    nodes_.emplace_back();
    std::fill(std::begin(nodes_[0].child), std::end(nodes_[0].child), kUnused);
    nodes_[0].child[0] = ~built[0].item;
    depth_ = 1;
  } else {
    Emit(built, spheres, 0, 1);
  }
  // A walk holds at most kWidth - 1 waiting children for each node on its path; each node's
  // pushes write all kWidth entries above the top, whether or not they keep them.
  stack_.resize(static_cast<std::size_t>((kWidth - 1) * depth_ + 1));
  builtCost_ = cost_ = Fit(boxes, spheres);
}

namespace {

/// The items below `at`, when there are at most four and all are spheres.
bool FourSpheres(const std::vector<BuildNode>& built, const std::vector<RayTree::Sphere>& spheres, int at,
                 std::int32_t (&items)[4]) {
  if (built[static_cast<std::size_t>(at)].count > 4) return false;
  int stack[4], top = 0, found = 0;
  stack[top++] = at;
  std::fill(std::begin(items), std::end(items), std::numeric_limits<std::int32_t>::min());
  while (top > 0) {
    const BuildNode& b = built[static_cast<std::size_t>(stack[--top])];
    if (b.item < 0) {
      stack[top++] = b.left;
      stack[top++] = b.right;
      continue;
    }
    const auto item = static_cast<std::size_t>(b.item);
    if (item >= spheres.size() || spheres[item].radius < 0) return false;
    items[found++] = ~b.item;
  }
  return true;
}

}  // namespace

int RayTree::Emit(const std::vector<BuildNode>& built, const std::vector<Sphere>& spheres, int at,
                  int depth) {
  depth_ = std::max(depth_, depth);
  const int index = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  static_assert(kFoldWidth == kWidth);
  const BuildNode& node = built[static_cast<std::size_t>(at)];
  int slots[kWidth];
  int used = 0;
  Slots(built, node.left, node.share[1], slots, used);
  Slots(built, node.right, kWidth - node.share[1], slots, used);
  // Items as boxes and nodes of boxes for now: Fit sets what each slot is.
  std::int32_t child[kWidth];
  std::fill(std::begin(child), std::end(child), kUnused);
  for (int i = 0; i < used; ++i) {
    const BuildNode& b = built[static_cast<std::size_t>(slots[i])];
    Quad quad;
    if (b.item >= 0) {
      child[i] = ~b.item;
    } else if (FourSpheres(built, spheres, slots[i], quad.child)) {
      child[i] = static_cast<std::int32_t>(quads_.size()) | (kQuad << kIndexBits);
      quads_.push_back(quad);
    } else {
      child[i] = Emit(built, spheres, slots[i], depth + 1);
    }
  }
  std::copy(std::begin(child), std::end(child), nodes_[static_cast<std::size_t>(index)].child);
  return index;
}

float RayTree::Fit(const std::vector<Aabb>& boxes, const std::vector<Sphere>& spheres) {
  auto sphereOf = [&](std::int32_t c) -> const Sphere* {
    if (c >= 0 || c == kUnused) return nullptr;
    const auto item = static_cast<std::size_t>(~c & (kSphereItem - 1));
    return item < spheres.size() && spheres[item].radius >= 0 ? &spheres[item] : nullptr;
  };
  spheres_ = spheres;
  float summed = 0;
  fittedQuads_.resize(quads_.size());
  for (std::size_t q = 0; q < quads_.size(); ++q) {
    Quad& quad = quads_[q];
    Aabb all = Empty();
    for (int i = 0; i < 4; ++i) {
      float rows[4] = {kInf, kInf, kInf, -kInf};
      if (const Sphere* sphere = sphereOf(quad.child[i])) {
        Grow(all, boxes[static_cast<std::size_t>(~quad.child[i])]);
        summed += Area(boxes[static_cast<std::size_t>(~quad.child[i])]);
        rows[0] = sphere->centre.x, rows[1] = sphere->centre.y, rows[2] = sphere->centre.z;
        rows[3] = sphere->radius * sphere->radius;
      } else if (quad.child[i] != kUnused) {
        stale_ = true;  // no longer a sphere
      }
      for (int r = 0; r < 4; ++r) quad.rows[r][i] = rows[r];
    }
    fittedQuads_[q] = all;
  }
  fitted_.resize(nodes_.size());
  for (std::size_t n = nodes_.size(); n-- > 0;) {
    Node& node = nodes_[n];
    bool allSpheres = true;
    for (const std::int32_t c : node.child) allSpheres = allSpheres && (c == kUnused || sphereOf(c));
    Aabb all = Empty();
    Vec3 centre[kWidth];
    for (int i = 0; i < kWidth; ++i) {
      std::int32_t& c = node.child[i];
      Aabb b = Empty();
      const Sphere* sphere = sphereOf(c);
      if (c >= 0 && c >> kIndexBits == kQuad) {
        b = fittedQuads_[static_cast<std::size_t>(c & kIndexMask)];
      } else if (c >= 0) {
        // Children come after their parent, so this one is already fitted.
        const auto& [box, kind] = fitted_[static_cast<std::size_t>(c & kIndexMask)];
        c = (c & kIndexMask) | (kind << kIndexBits);
        b = box;
      } else if (c != kUnused) {
        // A sphere in a node of boxes is tested when the walk reaches it.
        const std::int32_t item = ~c & (kSphereItem - 1);
        b = boxes[static_cast<std::size_t>(item)];
        c = ~(item | (sphere && !allSpheres ? kSphereItem : 0));
      }
      float rows[6] = {b.lo.x, b.lo.y, b.lo.z, b.hi.x, b.hi.y, b.hi.z};
      if (allSpheres && sphere) {
        const Vec3& m = sphere->centre;
        rows[0] = m.x, rows[1] = m.y, rows[2] = m.z, rows[3] = sphere->radius * sphere->radius;
        rows[4] = rows[5] = 0;
      }
      for (int r = 0; r < 6; ++r) node.box[i / 4][r][i % 4] = rows[r];
      if (c != kUnused) summed += Area(b);
      Grow(all, b);
      centre[i] = c != kUnused ? (b.lo + b.hi) * 0.5f : Vec3(0);
    }
    for (int row = 0; row < 4; ++row) {
      // Octant `row` has direction signs (-1 where bit a is set, else +1) on x and y, + on z.
      const Vec3 diagonal{row & 1 ? -1.0f : 1.0f, row & 2 ? -1.0f : 1.0f, 1.0f};
      int slot[kWidth];
      std::iota(std::begin(slot), std::end(slot), 0);
      std::stable_sort(std::begin(slot), std::end(slot), [&](int a, int b) {
        return glm::dot(centre[a], diagonal) > glm::dot(centre[b], diagonal);
      });
      for (int k = 0; k < kWidth; ++k) node.order[row][k] = static_cast<std::uint8_t>(slot[k]);
    }
    // Slots are filled from the first, so a node of at most four spheres has them all in its
    // first group.
    const bool firstGroupOnly =
        std::all_of(node.child + 4, node.child + kWidth, [](std::int32_t c) { return c == kUnused; });
    fitted_[n] = {all, !allSpheres ? kBoxes : firstGroupOnly ? kFourSpheres : kSpheres};
  }
  root_ = fitted_[0].second << kIndexBits;
  const float rootArea = Area(fitted_[0].first);
  return rootArea > 0 ? summed / rootArea : 0;
}

bool RayTree::Refit(const std::vector<Aabb>& boxes, const std::vector<Sphere>& spheres) {
  if (boxes.size() != items_) {
    Build(boxes, spheres);
    return true;
  }
  stale_ = false;
  cost_ = Fit(boxes, spheres);
  if (!stale_ && !(cost_ > kRebuildRatio * builtCost_)) return false;
  Build(boxes, spheres);
  return true;
}

}  // namespace platform
