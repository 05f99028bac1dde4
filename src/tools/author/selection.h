#pragma once
// The selection the query and bulk-edit commands share: a GameObjectSelector and the named conditions on the
// --object, their --set fields routed to whichever of them has the field, the search run and the conditions
// applied in order.
//
//   --object PATH        carries the tools and is the root searched (unless --roots)
//   --roots P1,P2        the roots searched instead, in order
//   --where C1,C2        conditions (SelectorNameCondition, SelectorRendererCondition, ...), applied in order
//   --cull OPERATION     what a SelectorTransformCondition compares (CullTranformLocalScaleZ, ...)
//   --scope tree|below|self   which objects an edit touches: every result (tree, the default), the results
//                        below PATH only, or PATH alone
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "tools/author/operation_registry.h"
#include "tools/scene_query_tools.h"

namespace author {

struct Selection {
    engine::GameObject* object = nullptr;  // the --object
    GameObjectSelector* selector = nullptr;
    std::vector<SelectorCondition*> conditions;
    std::vector<engine::Component*> extra;  // tools of the command itself, which may take --set fields too
};

// Adds the selector, the conditions in `always` and those of --where, then the command's own tools `extra` (each
// reset as it is added), and applies the --set fields; false after one error line.
bool Prepare(Context& c, Selection& s, const std::vector<std::string>& always = {},
             const std::vector<std::string>& extra = {});
// Runs the search and the conditions; false after one error line.
bool Run(Context& c, Selection& s);
// The distinct objects of the results in --scope, in result order; with outermostOnly, objects lying under
// another selected object are left out.
std::vector<engine::GameObject*> SelectedObjects(Context& c, const Selection& s, bool outermostOnly = false);
// "FILE: " for error lines.
std::string Where(Context& c);

}  // namespace author
