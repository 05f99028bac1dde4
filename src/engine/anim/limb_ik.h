#pragma once
// Two-bone limb inverse kinematics (upper arm, forearm, hand; thigh, shin, foot). The limb bends in the plane of
// its root, the goal and a pole: the hint's position when one is weighted in, else the way the limb bends now,
// else the way it bent the last time it was solved (so a limb that was pulled straight does not flip to the
// other side when it bends again). A goal out of reach straightens the limb along the line toward the goal.
#include "engine/base/math.h"

namespace engine {

class Transform;

struct TwoBoneChain {
    Vector3 root, middle, end;  // world positions of the three joints
};

struct TwoBoneSolution {
    Vector3 middle, end;  // where the middle joint and the end go
    Vector3 bend;         // unit direction the middle joint bends toward, across the root-goal line
    bool reached = false; // the end sits on the goal (within the limb's reach)
};

// Positions only: the chain keeps its bone lengths. `bendMemory` is the last bend direction (zero when none);
// `hintWeight` blends the current bend toward the hint.
TwoBoneSolution SolveTwoBone(const TwoBoneChain& chain, Vector3 goal, const Vector3* hint, float hintWeight,
                             Vector3 bendMemory);

// Turns `upper` and `middle` (world rotations, children follow) so that `end` lands where SolveTwoBone puts it
// for the goal blended from the end's current position by `weight` (0..1). Returns the bend direction used (to
// pass back as the memory next time), or `bendMemory` unchanged when nothing was solved.
Vector3 ApplyTwoBoneIK(Transform& upper, Transform& middle, Transform& end, Vector3 goal, float weight,
                       const Vector3* hint, float hintWeight, Vector3 bendMemory);

// The shortest rotation taking direction `from` to direction `to` (identity for a zero vector).
Quaternion FromToRotation(Vector3 from, Vector3 to);

}  // namespace engine
