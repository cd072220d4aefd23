#pragma once
// What every fuzz target shares: the game's assets folder (so that seeds taken from it find their
// prefabs and parts), one engine for the whole process, and a scratch folder of its own.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"

namespace convoy::fuzz {

inline const std::string& AssetsDir() {
    static const std::string dir = CONVOY_SOURCE_DIR "/assets";
    return dir;
}

inline Engine& TheEngine() {
    static Engine* engine = new Engine();  // lives as long as the process
    return *engine;
}

// A folder of its own, made once per process: inside $CONVOY_FUZZ_SCRATCH when scripts/fuzz set
// it (it removes that folder when done, since the fuzzer may end a process without running
// atexit), else in memory (/dev/shm) where there is one, as the preferences store syncs every
// write to disk.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const char* given = std::getenv("CONVOY_FUZZ_SCRATCH");
        std::filesystem::path base =
            given && *given ? std::filesystem::path(given)
            : std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                ? std::filesystem::path("/dev/shm")
                : std::filesystem::temp_directory_path();
        std::string pattern = (base / "convoy-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(ScratchDir()); });
        return std::filesystem::path(pattern);
    }();
    return dir;
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace convoy::fuzz
