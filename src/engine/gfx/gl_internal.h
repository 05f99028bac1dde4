#pragma once
// Internal helpers of the GPU layer (not for use outside src/engine/gfx).
#include <cstdint>
#include <functional>

namespace engine::gfx::internal {

// Runs fn with the context of contextId current, restoring the previous one; does nothing when that context is gone
// (its GL objects died with it). Used to release GL objects from destructors.
void RunInContext(std::uint64_t contextId, const std::function<void()>& fn);

}  // namespace engine::gfx::internal
