/*
 * Copies the pictures used by a frame's interface batches into one shared texture and redirects
 * the batches to it. Pack first records the shareable textures, keyed by address, and calls Build
 * when one is new or has another version. Build lays the pictures out and leaves each one's place
 * in its entry. Pack then reads those entries to move texture coordinates and join neighbouring
 * batches, so recording has to finish before rewriting starts.
 */
#include "platform/render/gl/interface_atlas.h"

#include <algorithm>
#include <cstring>

namespace platform::gl {
namespace {

// A batch without a texture counts as plain white, so it can share the atlas too.
const Texture* SourceOf(const StripBatch& b) {
  return b.texture ? b.texture.get() : Texture::White().get();
}

std::shared_ptr<const Texture> SharedSourceOf(const StripBatch& b) {
  return b.texture ? b.texture : std::shared_ptr<const Texture>(Texture::White());
}

bool SameState(const RenderState& a, const RenderState& b) {
  return a.srcBlend == b.srcBlend && a.dstBlend == b.dstBlend && a.zWrite == b.zWrite && a.zTest == b.zTest &&
         a.cullBack == b.cullBack && a.renderQueue == b.renderQueue;
}

}  // namespace

bool InterfaceAtlas::Shareable(const StripBatch& b) {
  const Texture* t = SourceOf(b);
  if (t->width() <= 0 || t->filterMode == FilterMode::Point || !t->hasPixels()) return false;
  // Three paddings cover both borders and the rounding up in Build's slot: a side of 2000 just
  // passes and takes a slot of 2032, so it fits within 2048.
  if (t->width() + 3 * kPadding > kMaxSide || t->height() + 3 * kPadding > kMaxSide) return false;
  // A repeating picture needs a texture of its own.
  constexpr float kSlack = 1e-4f;
  for (const StripVertex& v : b.vertices)
    if (v.uv.x < -kSlack || v.uv.x > 1 + kSlack || v.uv.y < -kSlack || v.uv.y > 1 + kSlack) return false;
  return true;
}

// With no entries left, the next shareable texture counts as new, which is what triggers Build.
void InterfaceAtlas::Forget() {
  entries_.clear();
  atlas_.reset();
}

void InterfaceAtlas::Pack(std::vector<UiLayer>& layers) {
  // First every texture of the frame, so that the atlas is made at most once a frame.
  bool stale = false;
  for (const UiLayer& layer : layers)
    for (const StripBatch& b : layer.batches) {
      if (!Shareable(b)) continue;
      const Texture* t = SourceOf(b);
      Entry& e = entries_[t];
      // A fresh entry's empty weak_ptr reads as expired, so a new texture takes the same path as
      // one allocated at a dead texture's address. A mere version change keeps the arrival number.
      if (e.source.expired() || e.version != t->version()) {
        if (e.source.expired()) e.seen = ++arrivals_;
        e.source = SharedSourceOf(b);
        e.version = t->version();
        stale = true;
      }
    }
  if (stale) Build();
  if (!atlas_) return;

  for (UiLayer& layer : layers) {
    std::vector<StripBatch> merged;
    merged.reserve(layer.batches.size());
    for (StripBatch& b : layer.batches) {
      if (Shareable(b)) {
        const auto found = entries_.find(SourceOf(b));
        if (found != entries_.end() && found->second.placed) {
          const Vec4& r = found->second.rect;
          // For a 64 wide picture at x 16 in a 1024 wide atlas, u 0.5 becomes 0.015625 + 0.5 *
          // 0.0625 = 0.046875, which is pixel 48. Shareable has to run before this, since it
          // judges the original coordinates.
          for (StripVertex& v : b.vertices) v.uv = Vec2(r.x, r.y) + v.uv * Vec2(r.z, r.w);
          b.texture = atlas_;
        }
      }
      // Comparing with the previous batch alone keeps the drawing order.
      if (!merged.empty() && merged.back().texture == b.texture && SameState(merged.back().state, b.state)) {
        std::vector<StripVertex>& into = merged.back().vertices;
        into.insert(into.end(), b.vertices.begin(), b.vertices.end());
      } else {
        merged.push_back(std::move(b));
      }
    }
    layer.batches = std::move(merged);
  }
}

void InterfaceAtlas::Build() {
  std::erase_if(entries_, [](const auto& e) { return e.second.source.expired(); });
  struct Item {
    Entry* entry;
    std::shared_ptr<const Texture> texture;
    int x = 0, y = 0;
  };
  std::vector<Item> items;
  for (auto& [key, e] : entries_) {
    e.placed = false;
    if (auto t = e.source.lock()) items.push_back({&e, std::move(t)});
  }
  // Shelves, tallest pictures first; as wide as the widest picture needs, 1024 at least.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.texture->height() != b.texture->height()) return a.texture->height() > b.texture->height();
    if (a.texture->width() != b.texture->width()) return a.texture->width() > b.texture->width();
    // The map's iteration order can depend on addresses, so equal sizes need this tie-break.
    return a.entry->seen < b.entry->seen;
  });
  // Slots on the padding's grid, so that a mipmap texel never straddles two pictures.
  auto slot = [](int size) { return (size + 2 * kPadding + kPadding - 1) / kPadding * kPadding; };
  int width = 1024;
  for (const Item& i : items) width = std::max(width, slot(i.texture->width()));
  width = std::min(width, kMaxSide);
  int x = 0, y = 0, shelf = 0;
  std::vector<Item*> placed;
  for (Item& i : items) {
    const int w = slot(i.texture->width()), h = slot(i.texture->height());
    if (x + w > width) x = 0, y += shelf, shelf = 0;
    // Heights only fall from here on, so a later, shorter picture may still fit on this shelf.
    if (y + h > kMaxSide) continue;  // no room: this one keeps its own texture
    i.x = x + kPadding;
    i.y = y + kPadding;
    x += w;
    shelf = std::max(shelf, h);
    placed.push_back(&i);
  }
  const int height = std::max(1, y + shelf);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  for (Item* i : placed) {
    const Texture& t = *i->texture;
    const int tw = t.width(), th = t.height();
    // Each row with its edge pixels repeated into the padding, then the edge rows repeated.
    auto row = [&](int destY, int srcY) {
      std::uint8_t* out = &pixels[(static_cast<std::size_t>(destY) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(i->x - kPadding)) *
                                  4];
      const std::uint8_t* in = &t.pixels()[static_cast<std::size_t>(srcY) * static_cast<std::size_t>(tw) * 4];
      for (int p = 0; p < kPadding; ++p) std::memcpy(out + p * 4, in, 4);
      std::memcpy(out + kPadding * 4, in, static_cast<std::size_t>(tw) * 4);
      for (int p = 0; p < kPadding; ++p)
        std::memcpy(out + (kPadding + tw + p) * 4, in + static_cast<std::size_t>(tw - 1) * 4, 4);
    };
    // For a height of 64, rows -16 to -1 repeat row 0 and rows 64 to 79 repeat row 63.
    for (int r = -kPadding; r < th + kPadding; ++r) row(i->y + r, std::clamp(r, 0, th - 1));
    i->entry->placed = true;
    i->entry->rect = {static_cast<float>(i->x) / static_cast<float>(width),
                      static_cast<float>(i->y) / static_cast<float>(height),
                      static_cast<float>(tw) / static_cast<float>(width),
                      static_cast<float>(th) / static_cast<float>(height)};
  }
  // Later builds refill the same Texture object, so pointers already handed out still refer to the
  // current atlas until Forget drops it.
  if (!atlas_) {
    atlas_ = std::make_shared<Texture>();
    atlas_->name = "InterfaceAtlas";
    atlas_->wrapMode = WrapMode::Clamp;
  }
  atlas_->SetPixels(width, height, std::move(pixels));
  ++builds_;
}

}  // namespace platform::gl
