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

// ---- the driving game: vehicles, soldiers, the interface, places and music -----------------

// One-pole filters: `hz` is the corner frequency.
Signal LowPass(Signal s, double hz) {
    const double a = 1 - std::exp(-2 * kPi * hz / kRate);
    double y = 0;
    for (double& v : s) v = y += a * (v - y);
    return s;
}
Signal HighPass(Signal s, double hz) {
    Signal low = LowPass(s, hz);
    for (size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
    return s;
}
Signal BandPass(const Signal& s, double lo, double hi) {
    return LowPass(HighPass(s, lo), hi);
}
Signal WhiteNoise(double seconds, uint32_t seed) {
    Noise n;
    n.state ^= seed * 2654435761u;
    return Make(seconds, [&](double, double) { return n.Next(); });
}
void Scale(Signal& s, const std::function<double(double t, double u)>& gain) {
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        s[i] *= gain(t, t / (double(s.size()) / kRate));
    }
}
// Adds `add` at `at` seconds, wrapping what runs past the end round to the start: a loop's
// events may straddle its seam.
void MixWrap(Signal& into, const Signal& add, double gain, double at) {
    if (into.empty()) return;
    size_t off = size_t(at * kRate);
    for (size_t i = 0; i < add.size(); ++i) into[(off + i) % into.size()] += add[i] * gain;
}
// Makes a bed of sound loop without a seam: the last `fade` seconds are blended into the first
// (equal power), and the clip is that much shorter.
Signal Loopable(const Signal& s, double fade) {
    size_t f = std::min(s.size() / 2, size_t(fade * kRate));
    Signal out(s.begin(), s.end() - long(f));
    for (size_t i = 0; i < f; ++i) {
        double k = double(i) / double(f);
        out[i] = s[i] * std::sin(k * kPi / 2) + s[s.size() - f + i] * std::cos(k * kPi / 2);
    }
    return out;
}
// A struck metal or wooden body: a few inharmonic partials, each dying at its own rate.
Signal Strike(double seconds, const std::vector<std::pair<double, double>>& partials,
              double decay) {
    return Make(seconds, [&](double t, double) {
        double v = 0;
        for (size_t k = 0; k < partials.size(); ++k)
            v += partials[k].second * Sine(partials[k].first, t) *
                 Decay(t, decay * (1 + 0.6 * double(k)));
        return v * std::min(1.0, t / 0.002);
    });
}
Signal Thump(double hz, double seconds, double decay) {
    return Make(seconds, [&](double t, double) {
        // The pitch falls as the body settles.
        return std::sin(2 * kPi * hz * t * (1 - 0.25 * std::min(1.0, t * 8))) * Decay(t, decay) *
               std::min(1.0, t / 0.003);
    });
}
Signal Burst(double seconds, double lo, double hi, double decay, uint32_t seed) {
    Signal s = BandPass(WhiteNoise(seconds, seed), lo, hi);
    Scale(s, [&](double t, double) { return Decay(t, decay); });
    return s;
}

// A diesel at its middle revs: `fire` combustion knocks a second, each a decaying burst a little
// different from the last, over the crank's hum. A whole number of firings fills the clip, so
// it loops without a seam; the vehicle plays it faster or slower as the revs change.
Signal Diesel(double fire, double knock, uint32_t seed) {
    const double seconds = 1.0;
    Signal s = Make(seconds, [&](double t, double) {
        return 0.5 * Sine(fire, t) + 0.3 * Sine(2 * fire, t) + 0.18 * Sine(3 * fire, t) +
               0.25 * Sine(fire / 2, t);
    });
    Noise n;
    n.state ^= seed;
    const int firings = int(fire * seconds);
    for (int k = 0; k < firings; ++k) {
        double amp = 0.75 + 0.25 * n.Next();
        Signal pulse = Make(0.9 / fire, [&](double t, double) {
            return (0.6 * Sine(170, t) + 0.5 * n.Next()) * Decay(t, 160) * amp;
        });
        MixWrap(s, pulse, knock, double(k) / fire);
    }
    return LowPass(LowPass(s, 1400), 2400);
}

Signal Tone(double seconds, const std::vector<double>& freqs, int harmonics) {
    return Make(seconds, [&](double t, double) {
        double v = 0;
        for (double f : freqs)
            for (int h = 1; h <= harmonics; ++h) v += Sine(f * h, t) / h;
        return v;
    });
}

// A note of the menu march: a soft brass-like tone (odd and even partials, a slow swell).
Signal Note(double hz, double seconds, double bright) {
    return Make(seconds, [&](double t, double u) {
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += Sine(hz * h * (1 + 0.0008 * h), t) * std::pow(bright, h);
        return v * Envelope(u, 0.08, 0.35) * (1 + 0.03 * Sine(5, t));
    });
}

Signal MenuMusic() {
    // Eight bars of four beats at 96 beats a minute, D minor: i VI III VII i VI VII i.
    const double beat = 60.0 / 96, bar = 4 * beat;
    const double D = 146.83, F = 174.61, A = 220.0, Bb = 233.08, C = 261.63, E = 164.81, G = 196.0;
    const std::vector<std::vector<double>> chords = {{D, F, A},     {Bb / 2, D, F}, {F, A, C},
                                                     {C / 2, E, G}, {D, F, A},      {Bb / 2, D, F},
                                                     {C / 2, E, G}, {D, F, A}};
    Signal s(size_t(8 * bar * kRate), 0.0);
    for (size_t b = 0; b < chords.size(); ++b) {
        for (double f : chords[b]) MixWrap(s, Note(f, bar * 1.05, 0.45), 0.22, double(b) * bar);
        // The bass on every beat, the root an octave down.
        for (int k = 0; k < 4; ++k)
            MixWrap(s, Note(chords[b][0] / 2, beat * 0.8, 0.3), 0.35,
                    double(b) * bar + double(k) * beat);
        // A snare: a roll on the last beat, single strokes elsewhere.
        for (int k = 0; k < 16; ++k) {
            bool roll = k >= 12 && b % 2 == 1;
            if (k % 4 != 2 && !roll) continue;
            MixWrap(s, Burst(0.12, 900, 5000, 30, uint32_t(b * 16 + k)), roll ? 0.12 : 0.2,
                    double(b) * bar + double(k) * beat / 4);
        }
    }
    // A bugle call over the second half: up the chord, then down to the root.
    const double tune[] = {A * 2, D * 4, F * 4, A * 4, G * 4, F * 4, E * 4, D * 4};
    for (int i = 0; i < 8; ++i)
        MixWrap(s, Note(tune[i], beat * 1.8, 0.55), 0.18, 4 * bar + double(i) * 2 * beat);
    return s;
}

// Distant booms and bursts of fire over wind: the battlefield a few kilometres off.
Signal Battlefield() {
    Signal s = LowPass(WhiteNoise(10.0, 41), 300);
    Scale(s, [](double t, double) { return 0.5 + 0.3 * Sine(0.1, t); });
    const double booms[] = {1.2, 4.9, 8.1};
    for (size_t i = 0; i < 3; ++i) {
        Signal b = LowPass(WhiteNoise(1.6, 50 + uint32_t(i)), 180);
        Scale(b, [](double t, double) { return Decay(t, 2.5) * std::min(1.0, t / 0.01); });
        Mix(b, Thump(38, 1.4, 3), 0.8);
        MixWrap(s, b, 4.0, booms[i]);
    }
    for (double at : {2.7, 6.6}) {
        for (int k = 0; k < 7; ++k)
            MixWrap(s, Burst(0.05, 500, 1800, 90, uint32_t(k + int(at * 10))), 1.2, at + 0.09 * k);
    }
    return s;
}

Signal TownAmbience() {
    Signal s = LowPass(WhiteNoise(9.0, 61), 260);
    Scale(s, [](double t, double) { return 0.6 + 0.3 * Sine(0.22, t); });
    // Cars going by: a band of tyre noise swelling and fading.
    for (double at : {0.5, 3.8, 6.4}) {
        Signal car = BandPass(WhiteNoise(2.6, uint32_t(at * 7)), 200, 1400);
        Scale(car, [](double, double u) { return std::pow(std::sin(kPi * u), 3); });
        MixWrap(s, car, 1.4, at);
    }
    // People talking some way off: voiced noise in syllables.
    Signal talk = BandPass(WhiteNoise(9.0, 63), 300, 1100);
    Scale(talk, [](double t, double) { return 0.15 * std::max(0.0, Sine(3.7, t) * Sine(0.4, t)); });
    Mix(s, talk, 1.0);
    MixWrap(s, Tone(0.35, {392, 494}, 4), 0.12, 5.2);  // a horn far down the street
    return s;
}

Signal BaseAmbience() {
    Signal s = LowPass(WhiteNoise(8.0, 71), 400);
    Scale(s, [](double t, double) { return 0.35 + 0.25 * Sine(0.15, t); });
    // The camp's generator.
    Mix(s, Make(8.0, [](double t, double) { return 0.12 * Sine(50, t) + 0.06 * Sine(100, t); }));
    // Birds: short rising chirps in twos and threes.
    for (double at : {0.8, 2.9, 5.5, 7.1})
        for (int k = 0; k < 3; ++k)
            MixWrap(
                s,
                Make(0.07, [](double t,
                              double u) { return Sine(3200 + 2400 * u, t) * std::sin(kPi * u); }),
                0.25, at + 0.11 * k);
    return s;
}

std::vector<std::pair<const char*, std::function<Signal()>>> DrivingClips() {
    return {
        // Engines, looped and pitched by the revs.
        {"EngineTruck", [] { return Diesel(60, 0.9, 1); }},
        {"EngineBus", [] { return Diesel(50, 0.45, 2); }},
        {"GearShift",
         [] {
             Signal s = Thump(90, 0.3, 30);
             Mix(s, Burst(0.05, 1500, 6000, 120, 3), 0.6);
             Mix(s, Burst(0.2, 400, 2500, 18, 4), 0.25, 0.06);
             return s;
         }},
        {"BrakeSqueal",
         [] {
             return Make(0.9, [](double t, double u) {
                 return Sine(2600 + 40 * Sine(7, t), t) * Envelope(u, 0.06, 0.4) * 0.6 +
                        0.2 * Sine(5200, t) * Envelope(u, 0.2, 0.4);
             });
         }},
        {"AirBrake",
         [] {
             Signal s = HighPass(WhiteNoise(0.8, 5), 1800);
             Scale(s, [](double t, double) { return Decay(t, 5) * std::min(1.0, t / 0.01); });
             return s;
         }},
        // Air horns: two notes a third apart, a whole number of cycles a second (they loop).
        {"HornTruck",
         [] {
             return Tone(1.0, {220, 277}, 7);
         }},
        {"HornBus",
         [] {
             return Tone(1.0, {330, 415}, 5);
         }},
        {"VehicleDoorOpen",
         [] {
             Signal s = Burst(0.04, 2000, 8000, 150, 6);
             Mix(s, Strike(0.4, {{310, 0.5}, {620, 0.3}}, 12), 0.4, 0.03);
             return s;
         }},
        {"VehicleDoorClose",
         [] {
             Signal s = Thump(80, 0.45, 14);
             Mix(s, Burst(0.3, 100, 900, 20, 7), 0.5);
             Mix(s, Burst(0.03, 2500, 8000, 200, 8), 0.5, 0.02);
             return s;
         }},
        {"BusDoor",
         [] {
             Signal s = BandPass(WhiteNoise(1.2, 9), 900, 4500);
             Scale(s, [](double, double u) { return u < 0.7 ? std::sin(kPi * u / 1.4) : 0.0; });
             Mix(s, Thump(70, 0.3, 16), 1.2, 0.85);
             return s;
         }},
        // Tyres: a loop each, faded in by speed.
        {"TyresRoad",
         [] {
             Signal s = LowPass(WhiteNoise(2.5, 10), 500);
             Mix(s, BandPass(WhiteNoise(2.5, 11), 700, 1500), 0.3);
             return Loopable(s, 0.5);
         }},
        {"TyresGravel",
         [] {
             Signal s = LowPass(WhiteNoise(2.5, 12), 250);
             Noise n;
             n.state ^= 13;
             for (int k = 0; k < 300; ++k)
                 Mix(s, Burst(0.02, 800, 4000, 300, uint32_t(k)), 0.8 + 0.4 * n.Next(),
                     2.45 * (0.5 + 0.5 * n.Next()));
             return Loopable(s, 0.5);
         }},
        // Knocks by strength: a tap, a dent, a crash.
        {"ImpactLight",
         [] {
             Signal s = Strike(0.35, {{180, 1}, {340, 0.6}}, 22);
             Mix(s, Burst(0.05, 300, 3000, 80, 14), 0.4);
             return s;
         }},
        {"ImpactMedium",
         [] {
             Signal s = Thump(90, 0.6, 10);
             Mix(s, Strike(0.6, {{523, 0.5}, {811, 0.4}, {1230, 0.3}}, 9), 0.7);
             Mix(s, Burst(0.15, 200, 4000, 30, 15), 0.6);
             return s;
         }},
        {"ImpactHeavy",
         [] {
             Signal s = Thump(50, 1.2, 4);
             Mix(s, Burst(1.0, 100, 3000, 5, 16), 0.9);
             Mix(s, Strike(1.2, {{410, 0.5}, {655, 0.5}, {980, 0.4}, {1490, 0.3}}, 4), 0.6);
             for (int k = 0; k < 6; ++k)
                 Mix(s, Strike(0.2, {{1800.0 + 150 * k, 0.3}}, 30), 0.5, 0.15 + 0.11 * k);
             return s;
         }},
        // Boots on gravel, heel then toe; two of them so a walk does not repeat.
        {"Footstep1",
         [] {
             Signal s = Burst(0.08, 400, 2500, 45, 17);
             Mix(s, Burst(0.08, 500, 3000, 55, 18), 0.7, 0.07);
             Mix(s, Thump(110, 0.1, 40), 0.5);
             return s;
         }},
        {"Footstep2",
         [] {
             Signal s = Burst(0.08, 350, 2200, 50, 19);
             Mix(s, Burst(0.08, 450, 2800, 60, 20), 0.6, 0.06);
             Mix(s, Thump(100, 0.1, 40), 0.5);
             return s;
         }},
        // A soldier climbing onto the truck's bed: two clanks of boots on steel and a thud.
        {"Board",
         [] {
             Signal s = Strike(0.4, {{440, 0.6}, {690, 0.5}, {1020, 0.3}}, 14);
             Mix(s, Strike(0.4, {{470, 0.6}, {720, 0.4}, {1100, 0.3}}, 14), 0.8, 0.25);
             Mix(s, Thump(85, 0.3, 15), 0.8, 0.45);
             return s;
         }},
        // A radio call opening: a beep, squelch and crackle.
        {"Radio",
         [] {
             Signal s = Make(0.08, [](double t, double) { return 0.5 * Sine(1000, t); });
             Signal hiss = BandPass(WhiteNoise(1.0, 21), 300, 3000);
             Noise n;
             n.state ^= 22;
             double crackle = 0;
             Scale(hiss, [&](double, double u) {
                 if (n.Next() > 0.995) crackle = 1;
                 crackle *= 0.995;
                 return (0.35 + 0.65 * crackle) * std::sin(kPi * u);
             });
             Mix(s, hiss, 0.8, 0.1);
             Mix(s, Make(0.1, [](double t, double) { return 0.4 * Sine(1400, t); }), 1.0, 1.1);
             return s;
         }},
        // The interface.
        {"click",
         [] {
             return Make(0.05, [](double t, double) {
                 return (Sine(2200, t) + 0.6 * Sine(1100, t)) * Decay(t, 90);
             });
         }},
        {"Fail",
         [] {
             Signal s;
             const double notes[] = {392.0, 349.23, 311.13};
             for (int i = 0; i < 3; ++i)
                 Mix(s, Note(notes[i] / 2, i == 2 ? 0.9 : 0.38, 0.6), 1.0, 0.36 * i);
             return s;
         }},
        {"Countdown",
         [] {
             return Make(0.15,
                         [](double t, double u) { return Sine(880, t) * Envelope(u, 0.05, 0.4); });
         }},
        {"CountdownEnd",
         [] {
             return Make(0.6, [](double t, double u) {
                 return (Sine(1320, t) + 0.3 * Sine(2640, t)) * Envelope(u, 0.02, 0.5);
             });
         }},
        {"Typewriter",
         [] {
             Signal s = Burst(0.03, 3000, 9000, 400, 23);
             Mix(s,
                 Make(0.03, [](double t, double) { return 0.4 * Sine(2500, t) * Decay(t, 200); }));
             return s;
         }},
        // Places, looped where the player is.
        {"AmbienceBase", [] { return BaseAmbience(); }},
        {"AmbienceTown", [] { return TownAmbience(); }},
        {"AmbienceBattlefield", [] { return Battlefield(); }},
        {"MenuMusic", [] { return MenuMusic(); }},
    };
}

// ---- the shooter kit's clips: shots, reloads, footsteps, hits, voices, explosions ----------

// A gunshot: a crack of bright noise, a body of darker noise and a low thump, each dying away.
Signal Shot(double seconds, double crack, double body, double thump, uint32_t seed) {
    Noise n;
    n.state ^= seed;
    double dark = 0;
    return Make(seconds, [&](double t, double) {
        double white = n.Next();
        dark = dark * 0.82 + white * 0.18;
        return white * Decay(t, crack) * 0.8 + dark * Decay(t, body) * 2.2 +
               Sine(thump * (1 - 0.4 * t / seconds), t) * Decay(t, body * 1.3);
    });
}

// A metallic click: a short ringing partial on a noise tick.
Signal Click(double pitch, double seconds, uint32_t seed) {
    Noise n;
    n.state ^= seed;
    return Make(seconds, [&](double t, double) {
        return (Sine(pitch, t) * 0.7 + Sine(pitch * 2.7, t) * 0.3 + n.Next() * 0.6) * Decay(t, 90);
    });
}

// A footfall: a dull low thud with a little grit.
Signal Step(double pitch, uint32_t seed, double weight) {
    Signal s = Make(0.16 + 0.1 * weight, [&](double t, double) {
        return Sine(pitch * (1 - 0.5 * t), t) * Decay(t, 30 - 10 * weight);
    });
    Mix(s, Rumble(0.08, 0.5, seed), 0.5);
    return s;
}

std::vector<std::pair<const char*, std::function<Signal()>>> ShooterKitClips() {
    return {
        {"RifleShot", [] { return Shot(0.45, 70, 14, 90, 101); }},
        {"PistolShot", [] { return Shot(0.3, 90, 20, 140, 102); }},
        {"ShotgunShot",
         [] {
             Signal s = Shot(0.8, 45, 8, 60, 103);
             Mix(s, Rumble(0.6, 0.93, 104), 0.8);
             return s;
         }},
        {"EnemyRifleShot", [] { return Shot(0.4, 80, 16, 110, 105); }},
        {"RifleReload",
         [] {
             Signal s;
             Mix(s, Click(1900, 0.12, 1), 1, 0.2);     // magazine out
             Mix(s, Click(1300, 0.15, 2), 1, 1.0);     // magazine in
             Mix(s, Click(2400, 0.12, 3), 0.8, 1.55);  // bolt back
             Mix(s, Click(1600, 0.15, 4), 1, 1.7);     // bolt home
             return s;
         }},
        {"PistolReload",
         [] {
             Signal s;
             Mix(s, Click(2100, 0.1, 5), 1, 0.1);
             Mix(s, Click(1400, 0.12, 6), 1, 0.75);
             Mix(s, Click(2600, 0.1, 7), 0.9, 1.1);
             return s;
         }},
        {"ShotgunReload",
         [] {
             Signal s;
             for (int i = 0; i < 3; ++i)
                 Mix(s, Click(900 + 80 * i, 0.12, 8 + i), 0.9, 0.3 + 0.55 * i);
             Mix(s, Click(700, 0.2, 12), 1, 2.1);
             Mix(s, Click(1100, 0.18, 13), 1, 2.35);
             return s;
         }},
        {"DryFire", [] { return Click(2800, 0.08, 14); }},
        {"WeaponSwitch",
         [] {
             Signal s = Rumble(0.25, 0.7, 15);
             for (size_t i = 0; i < s.size(); ++i)
                 s[i] *= 0.4 * std::sin(kPi * double(i) / double(s.size()));
             Mix(s, Click(1500, 0.1, 16), 1, 0.22);
             return s;
         }},
        {"PlayerStep1", [] { return Step(90, 21, 0); }},
        {"PlayerStep2", [] { return Step(80, 22, 0); }},
        {"PlayerStep3", [] { return Step(95, 23, 0); }},
        {"PlayerStep4", [] { return Step(85, 24, 0); }},
        {"Land", [] { return Step(60, 25, 1); }},
        {"HitMarker",
         [] { return Make(0.06, [](double t, double) { return Sine(3200, t) * Decay(t, 70); }); }},
        {"PlayerHurt", [] { return Voice(0.35, 170, -0.3, 0.05, 9, 31); }},
        {"PlayerDeath", [] { return Voice(1.2, 150, -0.5, 0.06, 5, 32); }},
        {"EnemyHurt", [] { return Voice(0.3, 200, -0.25, 0.05, 10, 33); }},
        {"EnemyDeath", [] { return Voice(0.9, 180, -0.55, 0.07, 6, 34); }},
        {"Explosion",
         [] {
             Signal s = Shot(2.2, 25, 3, 45, 106);
             Mix(s, Rumble(2.2, 0.985, 107), 1.2);
             for (size_t i = 0; i < s.size(); ++i) s[i] *= Decay(double(i) / kRate, 1.6);
             return s;
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: convoy-synth OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "convoy-synth: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    struct Clip {
        const char* name;
        std::function<Signal()> make;
    };
    std::vector<Clip> clips = {
        // A rising major arpeggio.
        {"success",
         [] {
             Signal s;
             const double notes[] = {523.25, 659.25, 783.99, 1046.5};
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
    for (auto& [name, make] : DrivingClips()) clips.push_back({name, make});
    for (auto& [name, make] : ShooterKitClips()) clips.push_back({name, make});
    for (const Clip& c : clips) {
        std::filesystem::path file = dir / (std::string(c.name) + ".wav");
        if (!Write(file, c.make())) {
            std::fprintf(stderr, "convoy-synth: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
