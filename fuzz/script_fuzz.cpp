// Scripts of convoy-sim: any text either becomes a runner or is refused with a message naming
// the script (and the step).
#include "app/script_runner.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    convoy::fuzz::TheEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace convoy;
    std::string error;
    auto runner = MakeScriptRunner(fuzz::Text(data, size), "fuzz.json", &error);
    if (!runner && error.rfind("script fuzz.json: ", 0) != 0) std::abort();
    return 0;
}
