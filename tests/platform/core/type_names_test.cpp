// Game code that names a component type by string (to reach a type of another module without
// including it, or one found by name at run time) must name a type the registry knows: a typing
// error or a type that was never built would otherwise fail only when that line runs, as one
// line in the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/registry.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;

struct Named {
    std::string file;
    int line;
    std::string type;
};

// Every type name written as a string literal where a type is looked up by name.
std::vector<Named> TypeNamesInSource() {
    // GetComponent("T"), GetComponentInChildren("T"), ..., Registry::Find("T") and the component
    // argument of Registry::CallOn(object, "T", ...).
    static const std::regex lookup(
        R"re((?:GetComponent(?:s|InChildren|InParent)?|Registry::Find)\(\s*"([A-Za-z_][A-Za-z0-9_]*)"|CallOn\([^,()]+,\s*"([A-Za-z_][A-Za-z0-9_]*)")re");
    std::vector<Named> out;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(CONVOY_SOURCE_DIR) / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            ++n;
            for (std::sregex_iterator m(text.begin(), text.end(), lookup), end; m != end; ++m) {
                const std::string type = (*m)[1].matched ? (*m)[1].str() : (*m)[2].str();
                out.push_back({fs::relative(entry.path(), CONVOY_SOURCE_DIR).string(), n, type});
            }
        }
    }
    return out;
}

TEST(TypeNames, EveryTypeNamedByStringInTheSourceIsRegistered) {
    const std::vector<Named> named = TypeNamesInSource();
    // The scan finds the lookups the game is known to make (a scan that finds nothing checks
    // nothing).
    ASSERT_FALSE(named.empty());
    for (const Named& n : named)
        EXPECT_NE(Registry::Find(n.type), nullptr)
            << n.file << ":" << n.line << " names the component type \"" << n.type
            << "\", which no component registers";
}

}  // namespace
}  // namespace convoy
