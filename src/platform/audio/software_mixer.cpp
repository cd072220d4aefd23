#include "platform/audio/software_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"

namespace convoy {

namespace {
constexpr float kSqrt2 = 1.41421356f;
constexpr float kLimitFrom = 0.8f;
}  // namespace

void SoftwareMixer::Gains(const AudioVoice& v, float* left, float* right) const {
    const float vol = Mathf::Clamp01(v.volume) * volumes_.For(v.group);
    const float blend = Mathf::Clamp01(v.spatialBlend);
    float l = 1, r = 1;
    if (blend > 0) {
        Vector3 d = v.position - listener_;
        float dist = d.magnitude();
        float lo = std::max(0.01f, v.minDistance), hi = std::max(lo, v.maxDistance);
        float att;
        if (v.rolloff == AudioRolloff::Linear)
            att = hi > lo ? 1.0f - Mathf::Clamp01((dist - lo) / (hi - lo)) : (dist <= lo ? 1 : 0);
        else
            att = lo / std::clamp(dist, lo, hi);
        // Equal-power pan by the direction from the listener; straight ahead is 1 on both sides.
        float pan = dist > 1e-3f ? Mathf::Clamp(Vector3::Dot(d / dist, right_), -1.0f, 1.0f) : 0;
        pan *= 1 - Mathf::Clamp01(v.spread);
        float a = (pan + 1) * 0.25f * Mathf::PI;
        l = (1 - blend) + blend * att * std::cos(a) * kSqrt2;
        r = (1 - blend) + blend * att * std::sin(a) * kSqrt2;
    }
    *left = vol * l;
    *right = vol * r;
}

void SoftwareMixer::Aim(Voice& x) const {
    Gains(x.v, &x.wantL, &x.wantR);
    if (x.fresh) {
        x.gainL = x.wantL;
        x.gainR = x.wantR;
    }
}

void SoftwareMixer::Start(int id, const AudioVoice& voice, double since) {
    if (!voice.clip || voice.clip->samples.empty() || voice.clip->channels <= 0) return;
    Voice v;
    v.id = id;
    v.v = voice;
    v.pos = std::max(0.0, since) * std::max(0.01f, voice.pitch) * voice.clip->frequency;
    if (voice.loop) v.pos = std::fmod(v.pos, double(voice.clip->sampleCount()));
    Aim(v);
    voices_.push_back(std::move(v));
}

void SoftwareMixer::Stop(int id) {
    std::erase_if(voices_, [&](const Voice& x) { return x.id == id; });
}

void SoftwareMixer::Update(int id, const AudioVoice& now) {
    for (Voice& x : voices_)
        if (x.id == id) {
            auto clip = x.v.clip;
            x.v = now;
            if (!x.v.clip) x.v.clip = clip;
            Aim(x);
        }
}

void SoftwareMixer::SetListener(const Vector3& position, const Quaternion& rotation) {
    listener_ = position;
    right_ = rotation * Vector3::right();
    for (Voice& x : voices_) Aim(x);
}

void SoftwareMixer::SetVolumes(const MixerVolumes& volumes) {
    volumes_ = volumes;
    for (Voice& x : voices_) Aim(x);
}

void SoftwareMixer::Render(float* out, int frames) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    if (frames <= 0) return;
    const float inv = 1.0f / float(frames);
    for (Voice& x : voices_) {
        const AudioClip& c = *x.v.clip;
        const int n = c.sampleCount();
        const int ch = c.channels;
        const double step = double(std::max(0.01f, x.v.pitch)) * c.frequency / rate_;
        const float dl = (x.wantL - x.gainL) * inv, dr = (x.wantR - x.gainR) * inv;
        float gl = x.gainL, gr = x.gainR;
        for (int f = 0; f < frames; ++f) {
            if (x.pos >= n) {
                if (!x.v.loop) break;
                x.pos = std::fmod(x.pos, double(n));
            }
            int i0 = int(x.pos);
            int i1 = i0 + 1 < n ? i0 + 1 : (x.v.loop ? 0 : i0);
            float t = float(x.pos - i0);
            const int16_t* s0 = &c.samples[size_t(i0) * size_t(ch)];
            const int16_t* s1 = &c.samples[size_t(i1) * size_t(ch)];
            float sl = float(s0[0]) * (1 - t) + float(s1[0]) * t;
            float sr = ch > 1 ? float(s0[1]) * (1 - t) + float(s1[1]) * t : sl;
            gl += dl;
            gr += dr;
            out[f * 2] += sl * (1.0f / 32768.0f) * gl;
            out[f * 2 + 1] += sr * (1.0f / 32768.0f) * gr;
            x.pos += step;
        }
        x.gainL = x.wantL;
        x.gainR = x.wantR;
        x.fresh = false;
    }
    std::erase_if(voices_,
                  [](const Voice& x) { return !x.v.loop && x.pos >= x.v.clip->sampleCount(); });
    for (int i = 0; i < frames * 2; ++i) {
        float a = std::fabs(out[i]);
        if (a > kLimitFrom)
            out[i] = std::copysign(
                kLimitFrom + (1 - kLimitFrom) * std::tanh((a - kLimitFrom) / (1 - kLimitFrom)),
                out[i]);
    }
}

}  // namespace convoy
