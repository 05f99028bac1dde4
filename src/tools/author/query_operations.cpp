// The scene query command of the authoring host: a selector and its conditions run over a scene or template
// file, the results printed one a line as "PATH Type".
#include "engine/core/game_object.h"
#include "tools/author/author_document.h"
#include "tools/author/operation_registry.h"
#include "tools/author/selection.h"

namespace author {
namespace {

const OperationRegistrar kSelect({
    "select",
    "--object PATH [--roots P1,P2] [--where Condition1,Condition2] [--cull CullTranformLocal...] "
    "[--set targetTypeName=Renderer] [--set includeInactive=false] [--set field=value]...",
    "lists the components of one type below PATH (or the roots) that pass the conditions", false,
    [](Context& c) {
        Selection s;
        if (!Prepare(c, s) || !Run(c, s)) return false;
        int n = 0;
        for (const auto& r : s.selector->results) {
            if (!r) continue;
            c.out << Document::PathOf(r->gameObject()) << " " << r->GetType().name() << "\n";
            ++n;
        }
        c.out << "select: " << n << " found\n";
        return true;
    }});

}  // namespace
}  // namespace author
