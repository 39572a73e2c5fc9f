#pragma once
// The sound decoder that builds wherever a C++ compiler does (the web build, where libsndfile
// does not): WAV of PCM 8, 16, 24 or 32 bits or float 32 or 64 bits, read here, and Ogg Vorbis
// through stb_vorbis. It gives what AudioClip::Decode gives for the same files, within the
// rounding of Vorbis's decoder; FLAC is not read.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

class AudioClip;

/// Same contract as AudioClip::Decode.
std::shared_ptr<AudioClip> DecodePortable(std::span<const std::uint8_t> bytes, std::string& error,
                                          std::string& warning);

/// 16-bit PCM from a sample at full scale 1: clipped at the ends, NaN as silence.
std::int16_t ToPcm16(float sample);

/// Bounds every decoder holds a file to: twenty minutes of 48 kHz stereo is far beyond any clip
/// of the game, and caps what a broken or hostile compressed file can make a decoder allocate.
inline constexpr std::size_t kMaxClipSamples = std::size_t{48000} * 2 * 60 * 20;
inline constexpr int kMaxClipFrequency = 384000;

/// Why a stream of `channels` at `rate` Hz cannot be held as a clip, the same words from every
/// decoder, or "" when it can.
std::string ClipShapeProblem(long long channels, long long rate);
/// The error of a stream that runs past kMaxClipSamples.
std::string ClipTooLong();

}  // namespace platform
