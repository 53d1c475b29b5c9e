/*
 * Provides vectors and scalar helpers that work on copies, apart from the compound operators,
 * which change the object and return it. A Vec2 widens to Vec3 implicitly, while the way back is
 * an explicit xy() that drops z. Equality is exact per component, so computed results are better
 * compared through Approximately.
 */
#pragma once
// Small value types for 2D work. The world follows the usual scene convention:
// x to the right, y upwards, rotation in degrees counter-clockwise about the
// screen axis.

#include <algorithm>
#include <cmath>

namespace sw {

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when comparing lengths; the limit must be squared too: (3, 4) gives 25,
  // to be held against 5 * 5.
  constexpr float SqrLength() const { return x * x + y * y; }
  // Multiplies component by component; this is not a dot product.
  static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  // t may leave 0..1: 1.5 goes half the distance past b. Use Clamp01 first to stay between the
  // ends.
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
};

constexpr Vec2 operator*(float s, Vec2 v) {
  return v * s;
}

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed where a Vec3 is expected, with z = 0.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}  // NOLINT: widening is natural

  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // The neutral factor for Scale; a default Vec3 is zero and would collapse everything.
  static constexpr Vec3 One() { return {1, 1, 1}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// At t = 1 rounding can miss b: in float arithmetic a = 1e8, b = 1 gives 0, because b - a rounds
// to -1e8.
constexpr float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
constexpr float Clamp01(float v) {
  // NaN fails both comparisons and is returned unchanged.
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// The tolerance is absolute, not relative: near 1000 neighbouring floats lie about 6e-5 apart, so
// the default eps accepts only equal values there. Pass a larger one for large numbers.
inline bool Approximately(float a, float b, float eps = 1e-5f) {
  return std::fabs(a - b) <= eps;
}

}  // namespace sw
