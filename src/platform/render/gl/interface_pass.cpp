// The interface, the open text keyboard's field and world-space texts as strips: images (simple, sliced,
// filled, with their sprite and tint) and texts of every canvas in screen pixels, drawn over the scene in the
// order the interface module lists them; world texts in the scene, sorted with the transparent items.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/render/gl/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/world_text.h"
#include "platform/view/camera.h"

namespace platform {
namespace {

const gl::RenderState kInterfaceState{
    gl::Blend::SrcAlpha, gl::Blend::OneMinusSrcAlpha, false, false, false, 3000};

// A graphic's quad: local pixel coordinates (0..width, 0..height) to screen pixels, following the
// quad's own axes so that rotated and projected rectangles stay right.
struct QuadFrame {
  Vec2 origin, ex, ey;  // ex, ey: unit steps along the bottom and left edges
  float width, height;
  explicit QuadFrame(const std::array<Vec2, 4>& c) {
    origin = c[0];
    const Vec2 bottom = c[3] - c[0], left = c[1] - c[0];
    width = glm::length(bottom);
    height = glm::length(left);
    ex = width > 0 ? bottom / width : Vec2(1, 0);
    ey = height > 0 ? left / height : Vec2(0, 1);
  }
  Vec3 At(float u, float v) const {
    const Vec2 p = origin + ex * u + ey * v;
    return {p.x, p.y, 0};
  }
};

// The batch to append to: the last one when it uses the same texture, else a new one.
gl::StripBatch& BatchFor(gl::UiLayer& layer, const std::shared_ptr<const Texture>& texture) {
  if (layer.batches.empty() || layer.batches.back().texture != texture) {
    layer.batches.emplace_back();
    layer.batches.back().state = kInterfaceState;
    layer.batches.back().texture = texture;
  }
  return layer.batches.back();
}

void Rectangle(gl::StripBatch& b, const QuadFrame& f, Vec2 lo, Vec2 hi, Vec4 uv, const Color& c) {
  gl::AppendQuad(b, f.At(lo.x, lo.y), f.At(hi.x, lo.y), f.At(hi.x, hi.y), f.At(lo.x, hi.y), uv, c);
}

void DrawImage(gl::UiLayer& layer, const Image& image, const QuadFrame& f, float pixelsPerUnit,
               const Color& color) {
  const Sprite* sprite = image.sprite.Get();
  gl::StripBatch& b = BatchFor(layer, sprite ? sprite->texture.Shared() : nullptr);
  const Vec4 uv = sprite ? sprite->UvRect() : Vec4(0, 0, 1, 1);
  Vec2 lo{0, 0}, hi{f.width, f.height};
  if (sprite && image.preserveAspect && image.type != ImageType::Sliced && sprite->rect.height > 0 &&
      f.height > 0) {
    const float aspect = sprite->rect.width / sprite->rect.height;
    if (f.width / f.height > aspect) {
      const float w = f.height * aspect;
      lo.x = (f.width - w) * 0.5f, hi.x = lo.x + w;
    } else {
      const float h = f.width / aspect;
      lo.y = (f.height - h) * 0.5f, hi.y = lo.y + h;
    }
  }
  if (image.type == ImageType::Sliced && sprite && sprite->hasBorder()) {
    // Borders keep their size (one sprite pixel a canvas unit), at most half the rectangle each way.
    const Vec4 border = sprite->border * pixelsPerUnit;  // left, bottom, right, top
    const float sx = std::min(1.0f, f.width / std::max(border.x + border.z, 1e-4f));
    const float sy = std::min(1.0f, f.height / std::max(border.y + border.w, 1e-4f));
    const float xs[4] = {0, border.x * sx, f.width - border.z * sx, f.width};
    const float ys[4] = {0, border.y * sy, f.height - border.w * sy, f.height};
    const float tw = static_cast<float>(sprite->texture ? sprite->texture->width() : 1);
    const float th = static_cast<float>(sprite->texture ? sprite->texture->height() : 1);
    const float us[4] = {uv.x, uv.x + sprite->border.x / tw, uv.z - sprite->border.z / tw, uv.z};
    const float vs[4] = {uv.y, uv.y + sprite->border.y / th, uv.w - sprite->border.w / th, uv.w};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        Rectangle(b, f, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, color);
    return;
  }
  auto uvAt = [&](float x, float y) {
    const float s = hi.x > lo.x ? (x - lo.x) / (hi.x - lo.x) : 0,
                t = hi.y > lo.y ? (y - lo.y) / (hi.y - lo.y) : 0;
    return Vec2(uv.x + (uv.z - uv.x) * s, uv.y + (uv.w - uv.y) * t);
  };
  if (image.type == ImageType::Filled) {
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    if (image.fillMethod == ImageFillMethod::Radial360) {
      // Clockwise from the top, as a fan from the centre to the rectangle's edge.
      const Vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
      const int steps = std::max(2, static_cast<int>(std::ceil(64 * fill)));
      auto edge = [&](float a) {
        const Vec2 d{std::sin(a), std::cos(a)};
        const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f,
                                 std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f);
        return centre + d * t;
      };
      const Vec2 uc = uvAt(centre.x, centre.y);
      for (int i = 0; i < steps; ++i) {
        const float a0 =
            fill * 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(steps);
        const float a1 =
            fill * 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(steps);
        const Vec2 p0 = edge(a0), p1 = edge(a1);
        const Vec2 u0 = uvAt(p0.x, p0.y), u1 = uvAt(p1.x, p1.y);
        b.vertices.push_back({f.At(centre.x, centre.y), uc, color});
        b.vertices.push_back({f.At(p0.x, p0.y), u0, color});
        b.vertices.push_back({f.At(p1.x, p1.y), u1, color});
      }
      return;
    }
    Vec2 fillHi = hi;
    if (image.fillMethod == ImageFillMethod::Horizontal)
      fillHi.x = lo.x + (hi.x - lo.x) * fill;
    else
      fillHi.y = lo.y + (hi.y - lo.y) * fill;
    const Vec2 uvHi = uvAt(fillHi.x, fillHi.y);
    Rectangle(b, f, lo, fillHi, {uv.x, uv.y, uvHi.x, uvHi.y}, color);
    return;
  }
  Rectangle(b, f, lo, hi, uv, color);
}

gl::TextStyle StyleFor(TextAlignment alignment) {
  gl::TextStyle s;
  const Vec2 a = AlignmentFraction(alignment);
  s.horizontal = a.x < 0.25f   ? gl::TextAnchorH::Left
                 : a.x > 0.75f ? gl::TextAnchorH::Right
                               : gl::TextAnchorH::Center;
  s.vertical = a.y > 0.75f   ? gl::TextAnchorV::Top
               : a.y < 0.25f ? gl::TextAnchorV::Bottom
                             : gl::TextAnchorV::Middle;
  return s;
}

}  // namespace

void RenderSystem::CollectKeyboardField(gl::DrawList& out, Vec2 size) {
  const TextKeyboard* keyboard = Keyboard::current();
  if (!keyboard) return;
  // The open text keyboard as a field over everything: a dark band across the middle of the
  // screen with the text (or its placeholder) in it.
  gl::UiLayer layer;
  layer.sortOrder = 1 << 20;
  const float height = size.y * 0.08f, y0 = size.y * 0.5f - height * 0.5f;
  gl::StripBatch& band = BatchFor(layer, nullptr);
  gl::AppendQuad(band, {0, y0, 0}, {size.x, y0, 0}, {size.x, y0 + height, 0}, {0, y0 + height, 0},
                 {0, 0, 1, 1}, {0, 0, 0, 0.75f});
  if (const gl::Font* font = FontNamed("")) {
    gl::TextStyle style;
    style.rectMin = {size.x * 0.05f, y0};
    style.rectMax = {size.x * 0.95f, y0 + height};
    style.size = height * 0.5f;
    style.horizontal = gl::TextAnchorH::Center;
    style.vertical = gl::TextAnchorV::Middle;
    style.wrap = false;
    const bool placeholder = keyboard->text().empty();
    style.color = placeholder ? Color{1, 1, 1, 0.5f} : Color::White();
    font->AppendText(BatchFor(layer, font->atlas()), keyboard->displayText() + (placeholder ? "" : "|"),
                     style);
  }
  out.ui.push_back(std::move(layer));
}

void RenderSystem::CollectDevOverlay(gl::DrawList& out, Vec2 size) {
  if (devOverlay.empty()) return;
  const gl::Font* font = FontNamed("");
  if (!font) return;
  gl::UiLayer layer;
  layer.sortOrder = (1 << 20) + 1;  // over the keyboard's field too
  const int lines = 1 + static_cast<int>(std::count(devOverlay.begin(), devOverlay.end(), '\n'));
  const float textSize = std::max(12.0f, size.y * 0.014f);
  const float height = font->LineHeight(textSize) * static_cast<float>(lines) + textSize * 0.6f;
  gl::AppendQuad(BatchFor(layer, nullptr), {0, size.y - height, 0}, {size.x, size.y - height, 0},
                 {size.x, size.y, 0}, {0, size.y, 0}, {0, 0, 1, 1}, {0, 0, 0, 0.6f});
  gl::TextStyle style;
  style.rectMin = {textSize * 0.5f, size.y - height};
  style.rectMax = {size.x - textSize * 0.5f, size.y};
  style.size = textSize;
  style.horizontal = gl::TextAnchorH::Left;
  style.vertical = gl::TextAnchorV::Middle;
  style.wrap = true;
  style.color = {1, 1, 0.6f, 1};
  font->AppendText(BatchFor(layer, font->atlas()), devOverlay, style);
  out.ui.push_back(std::move(layer));
}

void RenderSystem::CollectInterface(gl::DrawList& out, Vec2 size) {
  CollectKeyboardField(out, size);
  CollectDevOverlay(out, size);
  // The event system's list of this frame, shared with its ray casts.
  const EventSystem* events = scene().FindSystem<EventSystem>();
  if (!events) return;  // no canvas was ever enabled
  const std::vector<UiDrawItem>& items = events->drawItems();
  if (items.empty()) return;
  gl::UiLayer layer;
  // Items come in screen pixels of the host's screen; the target may be another size.
  const Vec2 screen = Input::screenSize();
  if (screen.x > 0 && screen.y > 0)
    layer.model = glm::scale(Mat4(1.0f), Vec3(size.x / screen.x, size.y / screen.y, 1));
  for (const UiDrawItem& item : items) {
    const Color color = item.graphic->drawColor();
    if (color.a <= 0 || !UiDrawItemLive(item)) continue;
    const QuadFrame frame(item.corners);
    const RectTransform* rt = item.graphic->rectTransform();
    const float units = rt ? rt->rect().width : 0;
    const float pixelsPerUnit = units > 0 ? frame.width / units : item.canvas->scaleFactor();
    if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
      DrawImage(layer, *image, frame, pixelsPerUnit, color);
    } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
      if (text->text.empty()) continue;
      const gl::Font* font = FontNamed(text->font);
      if (!font) continue;
      // A rect scaled more in one axis than the other squashes its glyphs with it: laid out at
      // the width's scale, then pressed to the height's. A rect scaled flat shows nothing.
      const float unitsHigh = rt ? rt->rect().height : 0;
      const float squash =
          unitsHigh > 0 && pixelsPerUnit > 0 ? frame.height / unitsHigh / pixelsPerUnit : 1.0f;
      if (squash < 1e-4f) continue;
      gl::TextStyle style = StyleFor(text->alignment);
      style.rectMin = {0, 0};
      style.rectMax = {frame.width, frame.height / squash};
      style.size = static_cast<float>(text->fontSize) * pixelsPerUnit;
      style.color = color;
      style.wrap = text->wrap;
      // Laid out in the quad's local pixels straight into the batch, then placed on screen.
      gl::StripBatch& b = BatchFor(layer, font->atlas());
      const std::size_t first = b.vertices.size();
      font->AppendText(b, text->text, style);
      for (std::size_t i = first; i < b.vertices.size(); ++i)
        b.vertices[i].position = frame.At(b.vertices[i].position.x, b.vertices[i].position.y * squash);
    }
  }
  out.ui.push_back(std::move(layer));
}

void RenderSystem::CollectWorldTexts(gl::DrawList& out, const Camera& camera) {
  for (WorldText* w : contents_.worldTexts) {
    if (w->text.empty() || w->color.a <= 0) continue;
    if (!camera.DrawsLayer(w->sceneObject().layer())) continue;
    const gl::Font* font = FontNamed(w->font);
    if (!font) continue;
    gl::TextStyle style = StyleFor(w->alignment);
    // fontSize is the height of one line; the font's own line is a little taller than its em.
    style.size = w->fontSize * w->fontSize / std::max(font->LineHeight(w->fontSize), 1e-6f);
    style.color = w->color;
    style.wrap = false;
    gl::StripBatch batch;
    batch.state = {gl::Blend::SrcAlpha, gl::Blend::OneMinusSrcAlpha, false, true, false, 3000};
    batch.texture = font->atlas();
    font->AppendText(batch, w->text, style);
    Mat4 model = w->transform().localToWorld();
    if (w->faceCamera) {
      const Transform& cam = camera.transform();
      const Vec3 scale = w->transform().lossyScale();
      model = glm::translate(Mat4(1.0f), w->transform().position()) * glm::mat4_cast(cam.rotation()) *
              glm::scale(Mat4(1.0f), scale);
    }
    for (gl::StripVertex& v : batch.vertices) v.position = Vec3(model * Vec4(v.position, 1));
    batch.sortCentre = w->transform().position();
    out.strips.push_back(std::move(batch));
  }
}

}  // namespace platform
