/*
 * Keeps two process-wide indexes, by C++ type and by name, over the same RecordInfo objects, held
 * as raw pointers that must stay valid for later lookups.
 */
#include "engine/core/record_registry.h"

#include <map>

#include "engine/base/log.h"

namespace engine {
namespace {
// Built on first use, so static registrars in different source files can run in any order.
std::map<std::type_index, const RecordInfo*>& ByType() {
    static auto* m = new std::map<std::type_index, const RecordInfo*>();
    return *m;
}
std::map<std::string, const RecordInfo*, std::less<>>& ByName() {
    static auto* m = new std::map<std::string, const RecordInfo*, std::less<>>();
    return *m;
}
}  // namespace

const RecordInfo* RecordRegistry::Find(std::type_index type) {
    auto it = ByType().find(type);
    return it == ByType().end() ? nullptr : it->second;
}

const RecordInfo* RecordRegistry::Find(std::string_view name) {
    auto it = ByName().find(name);
    return it == ByName().end() ? nullptr : it->second;
}

// A repeated name keeps its first record, while the type entry takes the newest.
void RecordRegistry::Register(const RecordInfo* info) {
    ByType()[info->cppType] = info;
    auto [it, inserted] = ByName().emplace(info->name, info);
    if (!inserted && it->second != info) LogError("Record type registered twice: " + info->name);
}

}  // namespace engine
