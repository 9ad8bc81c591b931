#pragma once

#include <cmath>

namespace gp {

/// A 2D vector in world units.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}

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
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float Dot(Vec2 o) const { return x * o.x + y * o.y; }
    /// Component-wise product, as used for scaling.
    constexpr Vec2 Scaled(Vec2 s) const { return {x * s.x, y * s.y}; }
    /// This vector turned by the angle in degrees, counter-clockwise.
    Vec2 Rotated(float degrees) const {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float c = std::cos(r), s = std::sin(r);
        return {c * x - s * y, s * x + c * y};
    }
};

/// A 3D vector, used where depth matters (the camera's z).
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    constexpr bool operator==(const Vec3&) const = default;
};

/// An RGBA colour with channels from 0 to 1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    constexpr bool operator==(const Color&) const = default;
};

} // namespace gp
