#pragma once
// Ribbons: LineRenderer (a polyline of authored points) and TrailRenderer (the path its object
// left over the last `time` seconds). Both are drawn as camera-facing strips by the GL side.

#include <deque>
#include <vector>

#include "platform/render/gradient.h"
#include "platform/render/renderer.h"

namespace platform {

class LineRenderer : public Renderer {
 public:
  static constexpr const char* kTypeName = "LineRenderer";
  void Reflect(FieldVisitor& v) override {
    Renderer::Reflect(v);
    Field(v, "positions", positions);
    Field(v, "useWorldSpace", useWorldSpace);
    Field(v, "loop", loop);
    Field(v, "startWidth", startWidth);
    Field(v, "endWidth", endWidth);
    Field(v, "startColor", startColor);
    Field(v, "endColor", endColor);
  }

  /// Points in world space, or in the object's space when useWorldSpace is false.
  std::vector<Vec3> positions;
  bool useWorldSpace = true;
  /// Joins the last point back to the first.
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPosition(int index, const Vec3& p);
  /// The points in world space.
  std::vector<Vec3> WorldPositions() const;

 protected:
  const char* DefaultShader() const override { return "Sprites/Default"; }
};

class TrailRenderer : public Renderer {
 public:
  static constexpr const char* kTypeName = "TrailRenderer";
  void Reflect(FieldVisitor& v) override {
    Renderer::Reflect(v);
    Field(v, "time", time);
    Field(v, "minVertexDistance", minVertexDistance);
    Field(v, "startWidth", startWidth);
    Field(v, "endWidth", endWidth);
    Field(v, "colorGradient", colorGradient);
    Field(v, "emitting", emitting);
  }

  struct Point {
    Vec3 position;
    /// Game clock when the point was laid.
    double birth;
  };

  /// Seconds a point lives.
  float time = 1.0f;
  /// World distance the object moves before a new point is laid.
  float minVertexDistance = 0.1f;
  float startWidth = 0.2f;
  float endWidth = 0.0f;
  /// Colour along the trail: t = 0 at the object (newest), 1 at the tail (oldest).
  Gradient colorGradient;
  /// While false no new points are laid; the old ones still age away.
  bool emitting = true;

  /// Oldest first. The newest point is the object's current position while emitting.
  const std::deque<Point>& points() const { return points_; }
  void Clear() { points_.clear(); }

  void OnLateUpdate() override;
  void OnEnable() override { points_.clear(); }

 protected:
  const char* DefaultShader() const override { return "Sprites/Default"; }

 private:
  std::deque<Point> points_;
};

}  // namespace platform
