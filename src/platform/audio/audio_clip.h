#pragma once
// A sound clip: 16-bit (or 8-bit) PCM samples read from a WAV file. Clips are loaded by resource
// path, "Audio/success" -> assets/audio/success.wav (the folder's name in lower case, the file's
// as written), and kept for the run. A clip that cannot be loaded is logged once and reads as
// missing (nullptr).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace convoy {

class AudioClip {
  public:
    std::string name;  // the resource path it was loaded by
    std::string file;
    int frequency = 0;  // samples per second
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved

    int sampleCount() const {
        return channels ? int(samples.size() / channels) : 0;
    }  // per channel
    float length() const { return frequency ? float(sampleCount()) / float(frequency) : 0.0f; }

    // By resource path; nullptr (after one log line per path) when missing or unreadable.
    static std::shared_ptr<const AudioClip> Load(const std::string& resourcePath);
    // The file a resource path names, relative to an assets root ("audio/success.wav").
    static std::string FileFor(const std::string& resourcePath);
    // Reads a WAV file; false with the file and the fault in *error.
    static bool ReadWav(const std::string& path, AudioClip* out, std::string* error);
    // Lets go of the loaded clips that no source or voice holds any more (they load again when
    // next played); the misses stay remembered. Returns how many went.
    static int ReleaseUnused();
    // Forgets loaded clips and logged misses (a new run).
    static void ClearCache();
};

}  // namespace convoy
