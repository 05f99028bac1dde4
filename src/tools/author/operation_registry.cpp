/*
 * Keeps the named authoring commands and runs one of them on one document, driven by a command
 * line. RunAuthor parses the arguments, finds the command, opens the document and passes it on in
 * a Context. It saves only if the command returned true, is marked as modifying and runs without
 * --dry-run. The registry is shared by the whole process and filled by static registrars before
 * the command is looked up. An engine must already be running, and the global
 * MorvelMethod::authoringHost is switched on for the run and then restored.
 */
#include "tools/author/operation_registry.h"

#include <nlohmann/json.hpp>

#include "core/morvel_method.h"
#include "engine/base/json_read.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/scene/content_json.h"
#include "tools/author/author_document.h"

namespace author {

OperationRegistry& OperationRegistry::Instance() {
    // A local static is built on the first call, so a registrar in another source file can add its
    // operation during static initialization, whatever order the files are initialized in.
    static OperationRegistry r;
    return r;
}

bool OperationRegistry::Add(Operation op) {
    if (op.name.empty() || ops_.count(op.name)) {
        engine::LogError("Authoring operation \"" + op.name + "\" is registered twice; the second is ignored");
        return false;
    }
    // The key is copied before op is moved into the map, so it does not depend on the moved-from
    // operation.
    const std::string name = op.name;
    ops_.emplace(name, std::move(op));
    return true;
}

// The pointer refers to the entry in the map itself. Adding more operations leaves it valid,
// because std::map does not move its nodes.
const Operation* OperationRegistry::Find(const std::string& name) const {
    auto it = ops_.find(name);
    return it == ops_.end() ? nullptr : &it->second;
}

std::vector<const Operation*> OperationRegistry::All() const {
    std::vector<const Operation*> out;
    for (const auto& [name, op] : ops_) out.push_back(&op);
    return out;
}

// A missing --object and an empty value both read as an empty path and get the same message.
engine::GameObject* Context::Object() {
    const std::string path = args.Get("object");
    if (path.empty()) {
        err << "this operation needs --object PATH\n";
        return nullptr;
    }
    engine::GameObject* obj = doc.Find(path);
    if (!obj) err << "no object \"" << path << "\" in " << doc.file().string() << "\n";
    return obj;
}

void Context::InvokeReset(engine::Component& c) {
    // The reset handler of authoring tools runs when the host adds the component.
    if (c.GetType().FindMethod("Reset")) engine::InvokeMethod(c, "Reset");
}

// Fields are set in command-line order, so the last value for a repeated field wins. The first
// failure stops the loop, and the fields set before it keep their new values on the live
// component. Nothing is written to the document here.
bool Context::ApplySets(engine::Component& c) {
    for (const auto& [field, text] : args.sets) {
        const engine::FieldInfo* info = c.GetType().FindField(field);
        if (!info) {
            err << c.GetType().name() << " has no field \"" << field << "\"\n";
            return false;
        }
        nlohmann::json j;
        // With easyCount=3 the text parses as the number 3, while the Renderer of
        // targetTypeName=Renderer is not JSON and is kept as text.
        if (!engine::ParseJsonBounded(text, j, nullptr)) j = text;  // a bare word is a string
        std::string why;
        auto value = engine::content::FieldValue(j, *info, {}, &why);
        // The value is first converted to the type of the field and then assigned. If no reason
        // was given, the message falls back to a general text.
        if (!value || !engine::SetFieldByName(c, field, *value)) {
            err << c.GetType().name() << "." << field << ": " << (why.empty() ? "value not accepted" : why) << "\n";
            return false;
        }
    }
    return true;
}

bool ParseArgs(const std::vector<std::string>& argv, std::string* file, std::string* operation, Args* args,
               std::string* error) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (a == "--dry-run" || a == "--list" || a == "--help") {
            args->values[a.substr(2)] = "1";
        } else if (a.rfind("--", 0) == 0) {
            // The next argument is taken as the value whatever it looks like, so "--object
            // --dry-run" asks for an object named "--dry-run" and does not switch on a dry run.
            if (i + 1 >= argv.size()) {
                *error = a + " needs a value";
                return false;
            }
            const std::string v = argv[++i];
            if (a == "--set") {
                // The split is at the first '=', so "name=a=b" sets name to "a=b" and "name=" sets
                // it to an empty text. A missing field name is an error.
                const size_t eq = v.find('=');
                if (eq == std::string::npos || eq == 0) {
                    *error = "--set takes field=value, not \"" + v + "\"";
                    return false;
                }
                args->sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
            } else {
                args->values[a.substr(2)] = v;
            }
        } else {
            positional.push_back(a);
        }
    }
    // These two need no file or operation, so they return before the positional count is checked
    // and leave *file and *operation untouched.
    if (args->Has("list") || args->Has("help")) return true;
    if (positional.size() != 2) {
        *error = "usage: parksim-author FILE OPERATION [--object PATH] [--set field=value]... [--out FILE] [--dry-run]";
        return false;
    }
    *file = positional[0];
    *operation = positional[1];
    return true;
}

int RunAuthor(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    std::string file, name, why;
    Args args;
    if (!ParseArgs(argv, &file, &name, &args, &why)) {
        err << why << "\n";
        return 2;
    }
    if (args.Has("list") || args.Has("help")) {
        out << "parksim-author FILE OPERATION [--object PATH] [--set field=value]... [--out FILE] [--dry-run]\n";
        for (const Operation* op : OperationRegistry::Instance().All())
            out << "  " << op->name << " " << op->usage << "\n      " << op->summary << "\n";
        return 0;
    }
    const Operation* op = OperationRegistry::Instance().Find(name);
    if (!op) {
        err << "unknown operation \"" << name << "\" (--list shows them)\n";
        return 2;
    }
    if (!engine::Engine::Current()) {
        err << "no running engine\n";
        return 1;
    }
    const bool wasHost = MorvelMethod::authoringHost;
    MorvelMethod::authoringHost = true;  // destroys happen at once while authoring
    int code = 0;
    {
        // The document lives in this inner block, so it is destroyed while authoringHost is still
        // on. Moving the restore into the block would change the mode its teardown runs in.
        std::unique_ptr<Document> doc = Document::Open(file, &why);
        if (!doc) {
            err << why << "\n";
            MorvelMethod::authoringHost = wasHost;
            return 1;
        }
        Context ctx{*doc, args, out, err};
        if (!op->run(ctx)) code = 1;
        else if (op->modifies && !args.Has("dry-run")) {
            // Without --out the path passed on is empty, and the report below names the file that
            // was opened.
            if (!doc->Save(args.Get("out"), &why)) {
                err << why << "\n";
                code = 1;
            } else {
                out << "saved " << (args.Has("out") ? args.Get("out") : file) << "\n";
            }
        }
    }
    MorvelMethod::authoringHost = wasHost;
    return code;
}

}  // namespace author
