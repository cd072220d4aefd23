// The preferences store: a sequence of SetInt / SetString / GetInt / GetString / HasKey /
// DeleteKey calls, and reopenings of its file, decoded from the input and run on a file in a
// scratch data folder. Every read must agree with a plain map of what was written, before and
// after the file is reopened; any disagreement stops the run.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <map>
#include <variant>

#include "fuzz_support.h"
#include "platform/prefs/player_prefs.h"

namespace {

using Value = std::variant<int, std::string>;

[[noreturn]] void Disagree(const char* what, const std::string& key) {
    std::fprintf(stderr, "prefs_fuzz: %s disagrees for a key of %zu bytes\n", what, key.size());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    convoy::PrefsStore::SetLogHook([](const std::string&) {});  // quiet: the model checks
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using convoy::PlayerPrefs;
    const std::string file = (convoy::fuzz::ScratchDir() / "prefs.sqlite3").string();
    if (!PlayerPrefs::OpenFile(file)) std::abort();
    PlayerPrefs::DeleteAll();
    std::map<std::string, Value> model;
    FuzzedDataProvider in(data, size);
    while (in.remaining_bytes() > 0) {
        const int op = in.ConsumeIntegralInRange(0, 6);
        const std::string key = in.ConsumeRandomLengthString(24);
        auto found = model.find(key);
        switch (op) {
            case 0: {
                int v = in.ConsumeIntegral<int>();
                PlayerPrefs::SetInt(key, v);
                model[key] = v;
                break;
            }
            case 1: {
                std::string v = in.ConsumeRandomLengthString(48);
                PlayerPrefs::SetString(key, v);
                model[key] = v;
                break;
            }
            case 2: {
                int fallback = in.ConsumeIntegral<int>();
                int want = found != model.end() && std::holds_alternative<int>(found->second)
                               ? std::get<int>(found->second)
                               : fallback;
                if (PlayerPrefs::GetInt(key, fallback) != want) Disagree("GetInt", key);
                break;
            }
            case 3: {
                std::string fallback = in.ConsumeRandomLengthString(8);
                std::string want =
                    found != model.end() && std::holds_alternative<std::string>(found->second)
                        ? std::get<std::string>(found->second)
                        : fallback;
                if (PlayerPrefs::GetString(key, fallback) != want) Disagree("GetString", key);
                break;
            }
            case 4:
                if (PlayerPrefs::HasKey(key) != (found != model.end())) Disagree("HasKey", key);
                break;
            case 5:
                PlayerPrefs::DeleteKey(key);
                if (found != model.end()) model.erase(found);
                break;
            case 6:
                // What was written survives closing and opening the file again.
                if (!PlayerPrefs::OpenFile(file)) std::abort();
                for (auto& [k, v] : model) {
                    if (!PlayerPrefs::HasKey(k)) Disagree("HasKey after reopening", k);
                    if (std::holds_alternative<int>(v)
                            ? PlayerPrefs::GetInt(k, 0) != std::get<int>(v)
                            : PlayerPrefs::GetString(k, "") != std::get<std::string>(v))
                        Disagree("a read after reopening", k);
                }
                break;
        }
    }
    return 0;
}
