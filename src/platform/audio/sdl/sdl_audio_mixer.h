#pragma once
// The sound card back end of the audio mixer: SDL audio, every voice mixed in software (one-shots
// on top of looping sounds), each with its volume, pitch (playback rate) and, for positional
// voices, distance attenuation and stereo pan from the listener.
#include <memory>
#include <string>

namespace convoy {

class AudioMixer;

// Opens the default output device; nullptr (and *error) when there is none.
std::unique_ptr<AudioMixer> OpenSdlAudioMixer(std::string* error);

}  // namespace convoy
