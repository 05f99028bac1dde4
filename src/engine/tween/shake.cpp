/*
 * Shakes a value around its start by following a path of random offsets. The Shake functions wrap
 * the caller's getter and setter in a ShakeTween; a float is carried in the x component. Startup
 * reads the start value and draws the whole path once, and ApplyAt only interpolates along it, so
 * rendering the same time again gives the same value. The path begins and ends at offset zero,
 * which brings the value back to where it started.
 */
#include "engine/tween/shake.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/base/log.h"
#include "engine/tween/tween_manager.h"

namespace engine::tween {
namespace {

// Fallback source when none is given: a small fixed-seed generator (same shake every run).
std::function<float()> FallbackRandom() {
    // The state is shared because std::function may copy the lambda; copies then continue one
    // series instead of repeating it.
    auto state = std::make_shared<std::uint32_t>(0x2545F491u);
    return [state] {
        *state = *state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly, so the result stays below 1.
        return static_cast<float>(*state >> 8) / static_cast<float>(1u << 24);
    };
}

class ShakeTween final : public Tween {
public:
    ShakeTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration, Vector3 strength,
               bool oneAxis, int vibrato, float randomness, bool snapping, bool fadeOut, std::function<float()> random)
        : getter_(std::move(getter)),
          setter_(std::move(setter)),
          strength_(strength),
          oneAxis_(oneAxis),
          vibrato_(vibrato),
          randomness_(std::clamp(randomness, 0.0f, 180.0f)),
          snapping_(snapping),
          fadeOut_(fadeOut),
          random_(std::move(random)) {
        duration_ = std::max(0.0f, duration);
        if (!random_) {
            LogWarning("Shake without a random source; using a fixed internal one");
            random_ = FallbackRandom();
        }
    }

protected:
    void Startup() override {
        try {
            start_ = getter_();
        } catch (...) {
            LogError("Shake getter threw at start; the shake is dropped");
            DieSilently();
            return;
        }
        // One segment per vibration, and at least two so that there is an inner point to move to.
        // Vibrato 10 over 0.5 s gives n = 5: six points, of which the first and last stay zero.
        const int n = std::max(2, static_cast<int>(std::ceil(static_cast<float>(std::max(0, vibrato_)) * duration_)));
        points_.assign(static_cast<std::size_t>(n) + 1, Vector3(0));
        Vector3 dir(0);
        // Drawn in both modes, so a seeded source has already given one value before the first
        // direction is picked.
        float side = Draw() < 0.5f ? 1.0f : -1.0f;
        for (int k = 1; k < n; ++k) {
            const float fade = fadeOut_ ? 1.0f - static_cast<float>(k) / static_cast<float>(n) : 1.0f;
            if (oneAxis_) {
                // Randomness only shrinks the swing here, while `side` alternates its sign. With
                // randomness 90 and a draw of 0.5 the size is 0.75; strength 2 and a fade of 0.8
                // make that an offset of 1.2.
                const float size = 1.0f - randomness_ / 180.0f * Draw();
                points_[static_cast<std::size_t>(k)] = Vector3(side * size * strength_.x * fade, 0, 0);
                side = -side;
                continue;
            }
            // Each point heads roughly opposite to the one before. `dir` stays a unit vector, and
            // strength and fade are applied only to the stored point, so they do not build up
            // along the path.
            dir = k == 1 ? RandomDirection() : Turn(-dir);
            points_[static_cast<std::size_t>(k)] = dir * strength_ * fade;
        }
    }

    void ApplyAt(int, float local, bool, bool) override {
        // A zero duration counts as finished, which avoids the division and writes the start
        // value.
        const float t = duration_ > 0 ? local / duration_ : 1.0f;
        if (t >= 1.0f) {
            Set(start_);  // exactly back, also with snapping
            return;
        }
        const int n = static_cast<int>(points_.size()) - 1;
        // The clamp keeps an ease that overshoots inside the table. With n = 5 an eased 0.5 gives
        // u = 2.5, halfway between points 2 and 3.
        const float u = std::clamp(EaseAt(t), 0.0f, 1.0f) * static_cast<float>(n);
        // Capped at n - 1 because k + 1 is read below; at u = n this gives f = 1 and so the last
        // point.
        const int k = std::clamp(static_cast<int>(std::floor(u)), 0, n - 1);
        const float f = u - static_cast<float>(k);
        const Vector3 offset = points_[static_cast<std::size_t>(k)] * (1.0f - f) + points_[static_cast<std::size_t>(k) + 1] * f;
        Vector3 v = start_ + offset;
        // Rounds the final value, not the offset: start 2.3 with offset 0.4 becomes 3.
        if (snapping_) v = glm::round(v);
        Set(v);
    }

private:
    float Draw() {
        float r = 0;
        try {
            r = random_();
        } catch (...) {
            LogErrorLimited("tween.shake", "Shake random source threw; using 0.5");
            r = 0.5f;
        }
        // Size, direction and angle all assume a draw from 0 to 1, so a caller's source that
        // strays outside is cut to that range.
        return std::clamp(r, 0.0f, 1.0f);
    }

    // Very short vectors are redrawn because they cannot be normalized reliably. A source stuck at
    // 0.5 yields zero each time and ends at the x axis after four attempts.
    Vector3 RandomDirection() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            const Vector3 v(Draw() * 2 - 1, Draw() * 2 - 1, Draw() * 2 - 1);
            if (glm::length(v) > 1e-3f) return glm::normalize(v);
        }
        return {1, 0, 0};
    }

    // `dir` turned by up to ±randomness degrees about a random axis across it.
    Vector3 Turn(const Vector3& dir) {
        // Maps the draw to both sides: with randomness 90, a draw of 0.75 turns by 45 degrees and
        // 0.5 does not turn at all.
        const float angle = (Draw() * 2 - 1) * randomness_ * kDeg2Rad;
        Vector3 axis = glm::cross(dir, RandomDirection());
        // The cross product vanishes when the random direction is parallel to `dir`. The
        // replacement is y, or x when `dir` already points mostly along y, so it cannot be
        // parallel too.
        if (glm::length(axis) < 1e-3f) axis = glm::cross(dir, std::abs(dir.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0));
        return glm::normalize(glm::angleAxis(angle, glm::normalize(axis)) * dir);
    }

    // An exception from the setter ends here, so the shake carries on with its next step.
    void Set(const Vector3& v) {
        try {
            setter_(v);
        } catch (...) {
            LogErrorLimited("tween.shake.setter", "Shake setter threw");
        }
    }

    std::function<Vector3()> getter_;
    std::function<void(Vector3)> setter_;
    Vector3 strength_;
    bool oneAxis_;
    int vibrato_;
    float randomness_;
    bool snapping_;
    bool fadeOut_;
    std::function<float()> random_;
    // Read once in Startup; every write is this value plus an offset, so changes made elsewhere
    // during the shake are overwritten.
    Vector3 start_{0};
    std::vector<Vector3> points_;
};

}  // namespace

TweenHandle Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                  Vector3 strength, int vibrato, float randomness, bool snapping, bool fadeOut,
                  std::function<float()> random) {
    if (!getter || !setter) {
        LogError("Shake needs both a getter and a setter; no tween made");
        return {};
    }
    return TweenManager::Instance().Add(std::make_shared<ShakeTween>(std::move(getter), std::move(setter), duration,
                                                                     strength, false, vibrato, randomness, snapping,
                                                                     fadeOut, std::move(random)));
}

TweenHandle Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                  float strength, int vibrato, float randomness, bool snapping, bool fadeOut,
                  std::function<float()> random) {
    return Shake(std::move(getter), std::move(setter), duration, Vector3(strength), vibrato, randomness, snapping,
                 fadeOut, std::move(random));
}

TweenHandle Shake(std::function<float()> getter, std::function<void(float)> setter, float duration, float strength,
                  int vibrato, float randomness, bool snapping, bool fadeOut, std::function<float()> random) {
    // Checked before wrapping, since the lambdas below would make an empty function look set.
    if (!getter || !setter) {
        LogError("Shake needs both a getter and a setter; no tween made");
        return {};
    }
    auto get3 = [g = std::move(getter)] { return Vector3(g(), 0, 0); };
    auto set3 = [s = std::move(setter)](Vector3 v) { s(v.x); };
    return TweenManager::Instance().Add(std::make_shared<ShakeTween>(get3, set3, duration, Vector3(strength, 0, 0),
                                                                     true, vibrato, randomness, snapping, fadeOut,
                                                                     std::move(random)));
}

}  // namespace engine::tween
