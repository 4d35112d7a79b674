#pragma once
// The card's mixer comes in versions for what the processor offers: the
// build's plain loop (SSE2 on x86-64, portable C++ elsewhere), one that fetches
// the samples of four frames with one load and a byte shuffle (SSSE3), and one
// that mixes eight frames at a time (AVX2). All make the same output, bit for
// bit; they differ only in speed. A card starts on the fastest one the
// processor has.

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

enum class Gf1MixerPath : uint8_t { kPlain, kSsse3, kAvx2 };
inline constexpr std::array<Gf1MixerPath, 3> kGf1MixerPaths = {Gf1MixerPath::kPlain, Gf1MixerPath::kSsse3,
                                                               Gf1MixerPath::kAvx2};

// "plain", "SSSE3" or "AVX2".
std::string_view Gf1MixerPathName(Gf1MixerPath path);
// True when this build has the path and this processor can run it.
bool Gf1MixerPathSupported(Gf1MixerPath path);
Gf1MixerPath FastestGf1MixerPath();

}  // namespace platform
