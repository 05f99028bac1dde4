/*
 * Defines RoutineHost's component type in one source file, without fields.
 */
#include "promotion_test_support.h"

namespace promotion_test {
ENGINE_COMPONENT_NO_FIELDS(RoutineHost, engine::Component)
}  // namespace promotion_test
