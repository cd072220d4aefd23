// Prefab files: the input is the prefab "Fuzz" in a scratch assets folder searched before the
// game's own (so it may place the game's prefabs). Loading its template either succeeds or is
// refused with a message.
#include <fstream>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::filesystem::create_directories(convoy::fuzz::ScratchDir() / "prefabs");
    convoy::Assets::SetRoots({convoy::fuzz::ScratchDir().string(), convoy::fuzz::AssetsDir()});
    convoy::fuzz::TheEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace convoy;
    {
        std::ofstream out(fuzz::ScratchDir() / "prefabs" / "Fuzz.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::string error;
    GameObject* prefab = Prefabs::Get("Fuzz", &error);
    if (!prefab && error.empty()) std::abort();
    Prefabs::Clear();  // the next input is read afresh
    return 0;
}
