/*
 * Keeps the process-wide table of component types and answers look-ups by name for types, fields
 * and methods. Types reach it through Register, which also records names claimed by two classes;
 * Find and Create check that record before using the table. A TypeInfo holds only its own members
 * plus a base pointer, so inherited ones are found by walking the chain upwards. The free
 * functions at the end fetch a component's TypeInfo, find the member and run its stored callback.
 */
#include "engine/core/type_registry.h"

#include <map>
#include <set>

#include "engine/base/log.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
    // Built on first call because registration runs from static initialisers in other .cpp files,
    // whose order is not fixed. It is not deleted, so static destructors can still look types up.
    // std::less<> lets a string_view be searched without building a string.
    static auto* types = new std::map<std::string, const TypeInfo*, std::less<>>();
    return *types;
}

// Names two classes registered (the first one stays in Types() but is no longer found).
std::set<std::string, std::less<>>& Ambiguous() {
    static auto* names = new std::set<std::string, std::less<>>();
    return *names;
}
}  // namespace

bool TypeInfo::IsA(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t->name_ == n) return true;
    return false;
}

// Compares addresses, not names, so two classes that claim the same name stay distinct here.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

std::unique_ptr<Component> TypeInfo::Create() const { return factory_ ? factory_() : nullptr; }

// The result points into a fields_ vector, so a later AddField on that type can invalidate it.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& f : t->fields_)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& m : t->methods_)
            if (m.name == n) return &m;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    // Inserting at the front turns the derived-to-base walk around: for C : B : A the chain
    // becomes A, B, C. A name described in both a base and a derived class is listed twice,
    // whereas FindField gives only the derived one.
    for (const TypeInfo* t = this; t; t = t->base_) chain.insert(chain.begin(), t);
    std::vector<const FieldInfo*> out;
    for (const TypeInfo* t : chain)
        for (const auto& f : t->fields_) out.push_back(&f);
    return out;
}

void TypeInfo::AddField(FieldInfo f) {
    for (auto& existing : fields_)
        if (existing.name == f.name) {
            // Replacing in place keeps the field's position in the list. Only this type's own
            // fields are searched, so a base field of the same name is hidden, not changed.
            existing = std::move(f);
            return;
        }
    fields_.push_back(std::move(f));
}

void TypeInfo::AddMethod(MethodInfo m) {
    for (auto& existing : methods_)
        if (existing.name == m.name) {
            existing = std::move(m);
            return;
        }
    methods_.push_back(std::move(m));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    if (Ambiguous().count(name)) return nullptr;
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Types()) out.push_back(t);
    return out;
}

void TypeRegistry::Register(const TypeInfo* type) {
    // emplace leaves an existing entry alone, and registering the same TypeInfo again does
    // nothing.
    auto [it, inserted] = Types().emplace(type->name(), type);
    if (!inserted && it->second != type) {
        Ambiguous().insert(type->name());
        LogError("Type name \"" + type->name() + "\" is claimed by two classes; register one of them under its " +
                 "qualified name (ENGINE_COMPONENT_NAMED)");
    }
}

std::vector<std::string> TypeRegistry::AmbiguousNames() {
    return std::vector<std::string>(Ambiguous().begin(), Ambiguous().end());
}

bool TypeRegistry::CheckTypeName(std::string_view name, const Object* context) {
    if (Find(name)) return true;
    // Reached for names Find refuses. The walk through bases accepts a base class that is not
    // registered itself, and also an ambiguous name, since its first claimant is still in the
    // table.
    for (auto& [n, t] : Types())
        if (t->IsA(name)) return true;
    const std::string text(name);
    LogErrorLimited("type name " + text, "No registered class has the type name \"" + text + "\"", context);
    return false;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) {
    // Tested before Find, which returns nullptr for ambiguous and unknown names alike, so that the
    // log can tell them apart.
    if (Ambiguous().count(name)) {
        LogError("Component type name \"" + std::string(name) + "\" is claimed by two classes; nothing is created");
        return nullptr;
    }
    const TypeInfo* t = Find(name);
    if (!t) {
        LogError("Unknown component type \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (!t->CanCreate()) {
        LogError("Component type \"" + std::string(name) + "\" cannot be created (abstract)");
        return nullptr;
    }
    return t->Create();
}

bool SetFieldByName(Component& c, std::string_view field, const Value& value) {
    const TypeInfo& type = c.GetType();
    const FieldInfo* f = type.FindField(field);
    if (!f) {
        LogError("Unknown field \"" + std::string(field) + "\" on " + type.name(), &c);
        return false;
    }
    std::string err;
    // Setters made by TypeBuilder convert into a temporary first, so a failed conversion leaves
    // the field as it was.
    if (!f->set(c, value, &err)) {
        LogError("Bad value for " + type.name() + "." + f->name + ": " + err, &c);
        return false;
    }
    return true;
}

std::optional<Value> GetFieldByName(const Component& c, std::string_view field) {
    const FieldInfo* f = c.GetType().FindField(field);
    if (!f) {
        LogError("Unknown field \"" + std::string(field) + "\" on " + c.GetType().name(), &c);
        return std::nullopt;
    }
    return f->get(c);
}

bool InvokeMethod(Component& c, std::string_view method, const Value& arg) {
    const MethodInfo* m = c.GetType().FindMethod(method);
    if (!m) return false;
    std::string err;
    // A failed conversion of the argument is logged but still returns true: the result says
    // whether the method exists, not whether it ran.
    if (!m->invoke(c, arg, &err)) {
        LogError("Cannot call " + c.GetType().name() + "." + m->name + ": " + err, &c);
    }
    return true;
}

namespace detail {
// Lets a reference to a GameObject stand for one of its components. The first component whose type
// is or derives from the wanted one wins; anything else, null included, comes back unchanged for
// the caller to cast.
Object* ComponentOf(Object* o, const TypeInfo& type) {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        for (auto& c : go->components())
            if (c->GetType().IsA(type)) return c.get();
        return nullptr;
    }
    return o;
}

}  // namespace detail

}  // namespace engine
