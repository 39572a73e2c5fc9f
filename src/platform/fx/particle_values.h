#pragma once
// Small value types of the particle modules: a number that is fixed or drawn from a range, and
// a piecewise-linear curve over a particle's normalised age.

#include <vector>

#include "platform/core/random.h"
#include "platform/core/reflect.h"

namespace platform {

/// A constant (min == max) or a value drawn uniformly from [min, max].
struct MinMaxFloat {
  float min = 0;
  float max = 0;

  MinMaxFloat() = default;
  MinMaxFloat(float constant) : min(constant), max(constant) {}
  MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}

  /// A draw; the constant itself when max <= min (no random number is used then).
  float Draw(RandomStream& random) const;
  void Reflect(FieldVisitor& v) {
    Field(v, "min", min);
    Field(v, "max", max);
  }
};

struct CurveKey {
  float time = 0;
  float value = 1;
  void Reflect(FieldVisitor& v) {
    Field(v, "time", time);
    Field(v, "value", value);
  }
};

/// Piecewise linear through its keys (sorted by time when evaluated); constant beyond the first
/// and last key; 1 everywhere when it has no key.
struct LinearCurve {
  std::vector<CurveKey> keys;
  float Evaluate(float t) const;
  void Reflect(FieldVisitor& v) { Field(v, "keys", keys); }
};

}  // namespace platform
