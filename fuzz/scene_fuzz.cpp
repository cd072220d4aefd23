// Scene files: any text either builds a scene or is refused with a message; neither may crash,
// leak or hang. The scene is named as if it sat in assets/scenes/, so that includes and prefab
// instances of the seeds resolve.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    convoy::Assets::SetRoots({convoy::fuzz::AssetsDir()});
    convoy::fuzz::TheEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace convoy;
    const std::string file = fuzz::AssetsDir() + "/scenes/fuzz.json";
    Data doc;
    std::string error;
    if (!SceneFile::ParseJson(fuzz::Text(data, size), file, &doc, &error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    auto pending = SceneFile::BuildData(doc, file, &error);
    if (!pending && error.empty()) std::abort();
    return 0;
}
