#pragma once
// The authoring host's operations: each is a named command that works on an opened document (a scene or
// template file) and says whether it changed it (then the host saves). Operations register themselves from
// their own .cpp with a static AUTHOR_OPERATION object, so a new command is one file:
//
//   static const author::OperationRegistrar kJoin({
//       "spline.connect", "--object PATH [--set field=value]...",
//       "joins the splines below PATH whose ends meet", /*modifies=*/true,
//       [](author::Context& c) { ...; return true; }});
//
// `parksim-author --list` prints them all.
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace author {

class Document;

// Options of one run: "--key value" pairs (the last one of a key wins) and every "--set field=value".
struct Args {
    std::map<std::string, std::string> values;
    std::vector<std::pair<std::string, std::string>> sets;
    bool Has(const std::string& key) const { return values.count(key) != 0; }
    std::string Get(const std::string& key, const std::string& fallback = "") const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
};

struct Context {
    Document& doc;
    const Args& args;
    std::ostream& out;  // what the operation reports
    std::ostream& err;  // why it failed

    // The object named by --object (required); nullptr after reporting when missing or not found.
    engine::GameObject* Object();
    // The component of type T on obj, added (its Reset run) when missing; then every --set applied to it by
    // field name (values as in content JSON). nullptr after reporting a field that does not apply.
    template <class T>
    T* Tool(engine::GameObject* obj) {
        T* c = obj->GetComponent<T>();
        const bool added = c == nullptr;
        if (added) c = obj->AddComponent<T>();
        if (added) InvokeReset(*c);
        return ApplySets(*c) ? c : nullptr;
    }
    bool ApplySets(engine::Component& c);

private:
    static void InvokeReset(engine::Component& c);
};

struct Operation {
    std::string name;
    std::string usage;
    std::string summary;
    bool modifies = false;
    std::function<bool(Context&)> run;
};

class OperationRegistry {
public:
    static OperationRegistry& Instance();
    // False (and logged) when the name is taken.
    bool Add(Operation op);
    const Operation* Find(const std::string& name) const;
    // In name order.
    std::vector<const Operation*> All() const;

private:
    std::map<std::string, Operation> ops_;
};

struct OperationRegistrar {
    explicit OperationRegistrar(Operation op) { OperationRegistry::Instance().Add(std::move(op)); }
};

// Parses a command line: parksim-author FILE OPERATION [--key value]... [--set field=value]...
// "--out FILE" saves elsewhere, "--dry-run" saves nothing. False with the reason in *error.
bool ParseArgs(const std::vector<std::string>& argv, std::string* file, std::string* operation, Args* args,
               std::string* error);

// Runs the host: opens the file in a running headless engine, runs the operation, saves when it changed the
// document. Returns the process exit code (0 done, 1 the operation or a file failed, 2 a usage error).
int RunAuthor(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

}  // namespace author
