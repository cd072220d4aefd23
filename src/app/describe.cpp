#include "app/describe.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/transcript.h"

namespace convoy {
namespace {

// A value as a scene file would write it.
std::string Json(const Data& d) {
    switch (d.type()) {
        case Data::Type::Null:
            return "null";
        case Data::Type::Bool:
            return d.AsBool() ? "true" : "false";
        case Data::Type::Number:
            return Transcript::Number(d.AsNumber());
        case Data::Type::String:
            return Transcript::Escape(d.AsString());
        case Data::Type::List: {
            std::string s = "[";
            for (size_t i = 0; i < d.size(); ++i) s += (i ? ", " : "") + Json(d[i]);
            return s + "]";
        }
        case Data::Type::Map: {
            std::string s = "{";
            bool first = true;
            for (auto& [k, v] : d.entries()) {
                s += (first ? "" : ", ") + Transcript::Escape(k) + ": " + Json(v);
                first = false;
            }
            return s + "}";
        }
    }
    return "null";
}

// Table cells hold no line breaks or bars.
std::string Cell(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

const char* ArgName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::String:
            return "string";
        case ArgKind::Object:
            return "object";
    }
    return "";
}

bool IsCallbacks(const FieldInfo& f) {
    return f.type == "callbacks" || f.type == "list<callbacks>";
}

void Fields(const std::vector<FieldInfo>& fields, const void* fresh, std::string& out) {
    out += "| field | type | default | meaning |\n|---|---|---|---|\n";
    for (const FieldInfo& f : fields) {
        if (IsCallbacks(f)) continue;
        const std::string value = fresh ? "`" + Cell(Json(f.write(fresh))) + "`" : "";
        out +=
            "| `" + f.name + "` | " + Cell(f.type) + " | " + value + " | " + Cell(f.doc) + " |\n";
    }
}

void Records(const std::vector<FieldInfo>& fields, std::string& out) {
    for (const FieldInfo& f : fields) {
        if (!f.record) continue;
        out += "\nA record of `" + f.name + "`:\n\n";
        Fields(*f.record, nullptr, out);
        Records(*f.record, out);
    }
}

void Describe(const TypeInfo& t, std::string& out) {
    out += "## " + t.name + "\n\n";
    if (t.base) out += "Takes the fields and operations of `" + t.base->name + "`.\n\n";
    // Defaults are read from a fresh component: what a scene gets when it leaves a field out.
    std::unique_ptr<Component> fresh(t.create ? t.create() : nullptr);
    const void* self = fresh ? t.self(fresh.get()) : nullptr;
    const bool anyField = std::any_of(t.fields.begin(), t.fields.end(),
                                      [](const FieldInfo& f) { return !IsCallbacks(f); });
    if (anyField) {
        Fields(t.fields, self, out);
        Records(t.fields, out);
        out += "\n";
    }
    std::vector<const FieldInfo*> lists;
    for (const FieldInfo& f : t.fields)
        if (IsCallbacks(f)) lists.push_back(&f);
    if (!lists.empty()) {
        out += "Callback lists:\n";
        for (const FieldInfo* f : lists) {
            out += "- `" + f->name + "`";
            if (!f->doc.empty()) out += ": " + f->doc;
            out += "\n";
        }
        out += "\n";
    }
    if (!t.ops.empty()) {
        out += "Operations:\n";
        for (const OpInfo& o : t.ops) {
            out += "- `" + o.name + "(" + ArgName(o.arg) + ")`";
            if (o.routine) out += " (a routine)";
            if (!o.doc.empty()) out += ": " + o.doc;
            out += "\n";
        }
        out += "\n";
    }
    if (!anyField && lists.empty() && t.ops.empty()) out += "No fields or operations.\n\n";
}

}  // namespace

bool DescribeTypes(std::string_view type, std::string* out, std::string* error) {
    std::vector<const TypeInfo*> types = Registry::All();
    std::sort(types.begin(), types.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    out->clear();
    if (!type.empty()) {
        const TypeInfo* t = Registry::Find(type);
        if (!t) {
            *error = "no component type is registered as \"" + std::string(type) + "\"";
            return false;
        }
        Describe(*t, *out);
        return true;
    }
    *out +=
        "# Component reference\n\n"
        "Every component type a scene may use, read from the registry: its fields with the "
        "default a new component has (what a scene gets when it leaves the field out) and what "
        "they mean, its callback lists and its operations (what a button, a callback list or a "
        "script may call). Written by `convoy-sim --describe`; `scripts/reference` writes this "
        "file anew, and a test fails when it is stale. The form of the values is in "
        "[README.md](README.md).\n\n";
    for (const TypeInfo* t : types) Describe(*t, *out);
    return true;
}

}  // namespace convoy
