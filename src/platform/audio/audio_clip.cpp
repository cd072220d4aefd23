#include "platform/audio/audio_clip.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/core/debug.h"
#include "platform/core/scene_manager.h"

namespace convoy {

namespace {
struct Cache {
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    std::set<std::string> missing;
};
Cache& C() {
    static Cache c;
    return c;
}
uint32_t U32(const unsigned char* p) {
    // WAV numbers are little-endian. The top byte is widened to unsigned first, because shifting a
    // byte of 128 or more by 24 would overflow a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
}  // namespace

// Lowers only the part before the first slash: "Audio/Doors/Open" becomes "audio/Doors/Open.wav".
// A path without a slash keeps its case.
std::string AudioClip::FileFor(const std::string& resourcePath) {
    std::string p = resourcePath;
    size_t slash = p.find('/');
    for (size_t i = 0; i < (slash == std::string::npos ? 0 : slash); ++i)
        p[i] = char(std::tolower(static_cast<unsigned char>(p[i])));
    if (p.size() < 4 || p.compare(p.size() - 4, 4, ".wav") != 0) p += ".wav";
    return p;
}

bool AudioClip::ReadWav(const std::string& path, AudioClip* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    auto fail = [&](const std::string& m) {
        *error = path + ": " + m;
        return false;
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");
    int format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFmt = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const unsigned char* chunk = b.data() + at;
        uint32_t size = U32(chunk + 4);
        size_t body = at + 8;
        // The loop condition keeps body within the file, so the subtraction cannot wrap; adding
        // size to body instead could overflow where size_t has 32 bits.
        if (size > b.size() - body)
            return fail("chunk at byte " + std::to_string(at) + " runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return fail("fmt chunk too short");
            format = U16(b.data() + body);
            channels = U16(b.data() + body + 2);
            rate = int(U32(b.data() + body + 4));
            bits = U16(b.data() + body + 14);
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFmt) return fail("data chunk before the fmt chunk");
            if (format != 1)
                return fail("only PCM is read (format " + std::to_string(format) + ")");
            if (channels < 1 || channels > 8 || rate <= 0)
                return fail("bad channel count or sample rate");
            if (bits != 16 && bits != 8)
                return fail("only 8- and 16-bit samples are read (" + std::to_string(bits) + ")");
            AudioClip c;
            c.file = path;
            c.frequency = rate;
            c.channels = channels;
            size_t n = bits == 16 ? size / 2 : size;
            // Drops an incomplete last frame: 10 bytes of 16-bit stereo hold 5 samples, of which 4
            // are kept.
            n -= n % size_t(channels);
            c.samples.resize(n);
            // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            for (size_t i = 0; i < n; ++i)
                c.samples[i] = bits == 16 ? int16_t(U16(b.data() + body + 2 * i))
                                          : int16_t((int(b[body + i]) - 128) << 8);
            // Carries over the name Load set beforehand, which the move would otherwise wipe. On
            // failure *out is left untouched.
            c.name = out->name;
            *out = std::move(c);
            return true;
        }
        // A 7-byte chunk whose body starts at 20 puts the next header at 28, not 27.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return fail(haveFmt ? "no data chunk" : "no fmt chunk");
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& resourcePath) {
    Cache& c = C();
    if (auto it = c.clips.find(resourcePath); it != c.clips.end()) return it->second;
    // A failed path is not tried again before ClearCache, even if the file has since appeared.
    if (c.missing.count(resourcePath)) return nullptr;
    std::string relative = FileFor(resourcePath);
    std::string file = Assets::Resolve(relative);
    auto clip = std::make_shared<AudioClip>();
    clip->name = resourcePath;
    std::string error;
    if (file.empty())
        error = "no " + relative + " among the assets";
    else
        ReadWav(file, clip.get(), &error);
    if (!error.empty()) {
        c.missing.insert(resourcePath);
        Debug::LogWarning("Audio: clip \"" + resourcePath + "\" not loaded: " + error);
        return nullptr;
    }
    c.clips[resourcePath] = clip;
    return clip;
}

int AudioClip::ReleaseUnused() {
    int released = 0;
    auto& clips = C().clips;
    for (auto it = clips.begin(); it != clips.end();) {
        if (it->second.use_count() == 1) {
            it = clips.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

// Clips still held by a source stay alive through their shared_ptr.
void AudioClip::ClearCache() {
    C().clips.clear();
    C().missing.clear();
}

}  // namespace convoy
