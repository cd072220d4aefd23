// Makes the game's sound clips at build time: small 16-bit mono WAV files written from recipes
// (tones, noise, envelopes), so no recorded sound is kept in the repository.
//   convoy-synth OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A small deterministic noise source (the same files on every build).
struct Noise {
    // Must never become zero, because the shifts and XORs would then return zero forever. Callers
    // vary the sequence by XORing a small seed into this value.
    uint32_t state = 0x12345678u;
    // The state runs from 1 to 2^32 - 1, so dividing by 2^31 and subtracting 1 gives a value
    // strictly between -1 and 1.
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

using Signal = std::vector<double>;

// Calls f once per sample, in time order, before returning. Recipes rely on this: they keep
// running state such as a phase or filter value in captured locals. t is in seconds and u is the
// fraction of the clip, starting at 0 and staying below 1.
Signal Make(double seconds, const std::function<double(double t, double u)>& f) {
    Signal s(size_t(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        s[i] = f(t, t / seconds);
    }
    return s;
}

double Sine(double f, double t) {
    return std::sin(2 * kPi * f * t);
}
double Decay(double t, double rate) {
    return std::exp(-rate * t);
}
// Attack then release, u in 0..1 over the clip.
double Envelope(double u, double attack = 0.02, double release = 0.2) {
    if (u < attack) return u / attack;
    if (u > 1 - release) return std::max(0.0, (1 - u) / release);
    return 1;
}

// Low-passed noise: `smooth` near 1 is darker.
Signal Rumble(double seconds, double smooth, uint32_t seed) {
    Noise n;
    n.state ^= seed;
    double y = 0;
    // y carries the previous output into the next sample. At smooth 0.985 new noise gets a weight
    // of only 1.5%, which removes the fast changes and also makes the result quieter.
    return Make(seconds, [&](double, double) { return y = y * smooth + n.Next() * (1 - smooth); });
}

// Adds to what is already there and lengthens the target with silence when needed. The start time
// must not be negative, since it becomes an unsigned offset, and the two signals must be different
// objects because the resize changes the target while the other is being read.
void Mix(Signal& into, const Signal& add, double gain = 1, double at = 0) {
    size_t off = size_t(at * kRate);
    if (into.size() < off + add.size()) into.resize(off + add.size());
    for (size_t i = 0; i < add.size(); ++i) into[off + i] += add[i] * gain;
}

bool Write(const std::filesystem::path& file, Signal s) {
    // The tiny starting peak avoids a division by zero for an empty or silent signal.
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    // Scales the loudest sample to 0.85 of full range, so gains in the recipes only set the
    // balance inside a clip. A peak of 2.0 gives a gain of 0.425.
    const double gain = 0.85 / peak;
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(s[i] * gain, -1.0, 1.0) * 32767));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Bytes go out lowest first, as WAV requires, whatever the byte order of the build machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.put(char(v & 0xff));
        out.put(char(v >> 8));
    };
    const uint32_t bytes = uint32_t(pcm.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. Tap has 1764 samples, so 3528 data bytes and a size of 3564.
    u32(36 + bytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    // The format chunk holds 16 bytes: PCM, one channel, sample rate, bytes per second, bytes per
    // frame and bits per sample. These must change together if the sample format does.
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (int16_t v : pcm) u16(uint16_t(v));
    // A failed open or write leaves the stream in a failed state, so it still shows here.
    return bool(out);
}

// A door: a creak (a slowly swept, rough tone) ending in a thump.
Signal Door(bool opening) {
    Noise n;
    Signal s = Make(0.9, [&](double t, double u) {
        double f = opening ? 180 + 140 * u : 320 - 140 * u;
        return (Sine(f, t) + 0.4 * Sine(f * 2.01, t) + 0.15 * n.Next()) * Envelope(u, 0.1, 0.3) *
               0.4;
    });
    Mix(s, Make(0.25, [](double t, double) { return Sine(70, t) * Decay(t, 18); }), 1.0,
        opening ? 0.0 : 0.7);
    return s;
}

// Screams and laughs: a voiced tone with vibrato and a pitch contour.
Signal Voice(double seconds, double base, double sweep, double vibrato, double rate,
             uint32_t seed) {
    Noise n;
    n.state ^= seed;
    double phase = 0;
    return Make(seconds, [&](double t, double u) {
        // The sweep is zero at both ends and full in the middle: base 900 with sweep 0.25 peaks at
        // 1125 Hz before vibrato, while a negative sweep dips instead.
        double f = base * (1 + sweep * std::sin(kPi * u)) * (1 + vibrato * Sine(rate, t));
        // Summing the phase step by step keeps the wave continuous while the frequency changes,
        // and makes f the pitch actually heard.
        phase += 2 * kPi * f / kRate;
        double v = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase) +
                   0.1 * n.Next();
        return v * Envelope(u, 0.05, 0.3);
    });
}

// Five bursts of 0.16 s start 0.22 s apart, leaving short gaps. Each is 4% of the base lower than
// the last, so 520 Hz ends at 436.8 Hz, and each has its own noise seed.
Signal Laugh(double base, uint32_t seed) {
    Signal s;
    for (int i = 0; i < 5; ++i)
        Mix(s, Voice(0.16, base * (1 - 0.04 * i), 0.15, 0.02, 6, seed + i), 1.0, 0.22 * i);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: convoy-synth OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    // The error_code form reports failure without throwing, and a folder that already exists is
    // not an error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "convoy-synth: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    // Holds a recipe rather than samples, so a clip is only computed when its turn to be written
    // comes. The name becomes the file name.
    struct Clip {
        const char* name;
        std::function<Signal()> make;
    };
    const std::vector<Clip> clips = {
        // A rising major arpeggio.
        {"success",
         [] {
             Signal s;
             const double notes[] = {523.25, 659.25, 783.99, 1046.5};
             // Notes start 0.12 s apart but last 0.5 s, so they ring over each other.
             for (int i = 0; i < 4; ++i)
                 Mix(s,
                     Make(0.5,
                          [&](double t, double) {
                              return (Sine(notes[i], t) + 0.3 * Sine(notes[i] * 2, t)) *
                                     Decay(t, 5);
                          }),
                     1, 0.12 * i);
             return s;
         }},
        // Inharmonic partials with a long decay.
        {"Gong",
         [] {
             return Make(3.0, [](double t, double u) {
                 double v = Sine(110, t) + 0.7 * Sine(167.3, t) + 0.5 * Sine(231.9, t) +
                            0.3 * Sine(351.1, t);
                 return v * Decay(t, 1.2) * Envelope(u, 0.005, 0.1) * (1 + 0.2 * Sine(3, t));
             });
         }},
        // A short click.
        {"Tap",
         [] {
             return Make(0.08, [](double t, double) {
                 return (Sine(1800, t) + 0.5 * Sine(900, t)) * Decay(t, 60);
             });
         }},
        // Two alternating tones, three times.
        {"Alarm",
         [] {
             return Make(1.8, [](double t, double u) {
                 // Each 0.6 s period is half high tone and half low, which fits three times into
                 // 1.8 s. Taking only the sign of the sine below turns it into a harsher square
                 // wave.
                 double f = std::fmod(t, 0.6) < 0.3 ? 880 : 660;
                 return (Sine(f, t) > 0 ? 1.0 : -1.0) * 0.5 * Envelope(u, 0.01, 0.05);
             });
         }},
        {"DoorOpen", [] { return Door(true); }},
        {"DoorClose", [] { return Door(false); }},
        {"DoorSlam",
         [] {
             Signal s = Make(0.6, [](double t, double) { return Sine(55, t) * Decay(t, 9); });
             Mix(s, Rumble(0.4, 0.6, 7), 0.8);
             // This second decay covers the tone and the noise together, so the tone falls at a
             // combined rate of 15.
             for (size_t i = 0; i < s.size(); ++i) s[i] *= Decay(double(i) / kRate, 6);
             return s;
         }},
        {"Knocking",
         [] {
             Signal s;
             for (int i = 0; i < 3; ++i)
                 Mix(s, Make(0.15, [](double t, double) { return Sine(140, t) * Decay(t, 35); }), 1,
                     0.28 * i);
             return s;
         }},
        // A wooden slide: filtered noise with a rising then falling level.
        {"Drawer",
         [] {
             Signal s = Rumble(0.7, 0.92, 3);
             for (size_t i = 0; i < s.size(); ++i)
                 s[i] *= std::sin(kPi * double(i) / double(s.size()));
             return s;
         }},
        // A quiet room: dark noise with a faint hum, made to loop.
        {"RoomAmbience",
         [] {
             Signal s = Rumble(4.0, 0.985, 11);
             // 60 Hz over 4 s is 240 whole cycles, so the hum ends where it began.
             for (size_t i = 0; i < s.size(); ++i) s[i] += 0.05 * Sine(60, double(i) / kRate);
             return s;
         }},
        // Horn calls: rising for a wave's start, falling for its end.
        {"WaveStart",
         [] {
             return Make(1.2, [](double t, double u) {
                 double f = 220 + 220 * u;
                 return (Sine(f, t) + 0.5 * Sine(2 * f, t)) * Envelope(u, 0.05, 0.25);
             });
         }},
        {"WaveEnd",
         [] {
             return Make(1.2, [](double t, double u) {
                 double f = 440 - 220 * u;
                 return (Sine(f, t) + 0.5 * Sine(2 * f, t)) * Envelope(u, 0.05, 0.25);
             });
         }},
        {"ButtonPress",
         [] {
             return Make(0.12,
                         [](double t, double) { return Sine(1200 - 4000 * t, t) * Decay(t, 30); });
         }},
        {"Dead",
         [] {
             return Make(1.5, [](double t, double u) {
                 return (Sine(220 * (1 - 0.5 * u), t) + 0.3 * Sine(330 * (1 - 0.5 * u), t)) *
                        Envelope(u, 0.02, 0.4);
             });
         }},
        {"GhostDisappear",
         [] {
             return Make(1.4, [](double t, double u) {
                 return Sine(900 * (1 - 0.7 * u), t) * (1 + 0.5 * Sine(7, t)) * (1 - u);
             });
         }},
        {"MonsterRoar",
         [] {
             // Vibrato at 23 Hz is too quick to hear as a wobble and roughens the low voice
             // instead.
             Signal s = Voice(1.6, 80, 0.3, 0.08, 23, 5);
             Mix(s, Rumble(1.6, 0.8, 9), 0.6);
             return s;
         }},
        {"ScreamFemale", [] { return Voice(1.3, 900, 0.25, 0.03, 7, 1); }},
        {"ScreamMale", [] { return Voice(1.3, 420, 0.25, 0.03, 6, 2); }},
        {"ClownScream", [] { return Voice(1.1, 700, 0.6, 0.08, 11, 3); }},
        {"DemonGirl", [] { return Voice(2.0, 300, -0.4, 0.12, 4, 4); }},
        {"ClownLaugh1", [] { return Laugh(520, 10); }},
        {"ClownLaugh2", [] { return Laugh(380, 20); }},
    };
    // Stops at the first clip that fails; files written before it stay in the folder.
    for (const Clip& c : clips) {
        std::filesystem::path file = dir / (std::string(c.name) + ".wav");
        if (!Write(file, c.make())) {
            std::fprintf(stderr, "convoy-synth: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
