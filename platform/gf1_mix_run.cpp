#include "platform/private/gf1_mix_run.h"

// The wide versions are compiled for their instruction sets function by
// function and chosen by what the processor reports, so the build itself
// stays plain x86-64.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define ZV_WIDE_MIXERS 1
#include <immintrin.h>
#else
#define ZV_WIDE_MIXERS 0
#endif

namespace platform {
namespace {

#if defined(__SSE2__)
// Per frame the interpolation weights (512 - fraction, fraction) as a pair of
// 16-bit values, against the pair (byte here, next byte).
inline __m128i Weights(__m128i positions) {
  const __m128i fractions = _mm_and_si128(positions, _mm_set1_epi32(kGf1FractionMask));
  return _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(kGf1OneSample), fractions), _mm_slli_epi32(fractions, 16));
}

// Four frames from their byte pairs and positions: samples times the gains, rounded, added to mix.
inline void AddFourFrames(__m128i byte_pairs, __m128i positions, __m128 gains, int32_t* mix) {
  const __m128 samples = _mm_cvtepi32_ps(_mm_madd_epi16(byte_pairs, Weights(positions)));
  const __m128 first = _mm_mul_ps(_mm_unpacklo_ps(samples, samples), gains);
  const __m128 second = _mm_mul_ps(_mm_unpackhi_ps(samples, samples), gains);
  __m128i* out = reinterpret_cast<__m128i*>(mix);
  _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), _mm_cvtps_epi32(first)));
  _mm_storeu_si128(out + 1, _mm_add_epi32(_mm_loadu_si128(out + 1), _mm_cvtps_epi32(second)));
}

// The plain loop: four frames at a time, the sample bytes fetched one by one.
// Returns the frames it mixed, a multiple of four.
inline uint32_t MixFoursByBytes(const int8_t* memory, uint32_t position, int32_t step, uint32_t count,
                                __m128 gains, int32_t* mix) {
  const uint32_t step_bits = static_cast<uint32_t>(step);
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const uint32_t p0 = position;
    const uint32_t p1 = p0 + step_bits;
    const uint32_t p2 = p1 + step_bits;
    const uint32_t p3 = p2 + step_bits;
    position = p3 + step_bits;
    const uint32_t a0 = p0 >> kGf1FractionBits, a1 = p1 >> kGf1FractionBits;
    const uint32_t a2 = p2 >> kGf1FractionBits, a3 = p3 >> kGf1FractionBits;
    const __m128i byte_pairs = _mm_setr_epi16(memory[a0], memory[a0 + 1], memory[a1], memory[a1 + 1],
                                              memory[a2], memory[a2 + 1], memory[a3], memory[a3 + 1]);
    const __m128i positions = _mm_setr_epi32(static_cast<int32_t>(p0), static_cast<int32_t>(p1),
                                             static_cast<int32_t>(p2), static_cast<int32_t>(p3));
    AddFourFrames(byte_pairs, positions, gains, mix + 2 * i);
  }
  return i;
}

inline __m128 StereoGains(float gain_left, float gain_right) {
  return _mm_setr_ps(gain_left, gain_right, gain_left, gain_right);
}
#endif

void MixRunPlain(const int8_t* memory, uint32_t position, int32_t step, uint32_t count, float gain_left,
                 float gain_right, int32_t* mix) {
  uint32_t done = 0;
#if defined(__SSE2__)
  done = MixFoursByBytes(memory, position, step, count, StereoGains(gain_left, gain_right), mix);
#endif
  MixFrameByFrame(memory, position + static_cast<uint32_t>(step) * done, step, count - done, gain_left,
                  gain_right, mix + 2 * done);
}

#if ZV_WIDE_MIXERS
// A group of frames takes its bytes from one 16-byte window starting at its
// first frame's byte while its last frame's second byte lies inside: the first
// fraction is at most 511, so the group may move at most 14 bytes.
constexpr int32_t MaxShuffledStep(int32_t frames) { return 14 * kGf1OneSample / (frames - 1); }

// The byte shuffle that spreads a window into the frames' byte pairs: per frame
// its byte's offset d in the window makes the words (byte d, byte d + 1), each
// byte in its word's high half over a zero (index 0x80), so that an arithmetic
// shift by 8 sign-extends it. offsets are the 32-bit d per frame.
constexpr int32_t kPairShuffleBase = 0x01800080;
inline __m128i PairShuffle(__m128i offsets) {
  return _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(offsets, 8), _mm_slli_epi32(offsets, 24)),
                       _mm_set1_epi32(kPairShuffleBase));
}

// Four frames at a time from one wide load each; step must be in 0..MaxShuffledStep(4).
// Returns the frames it mixed, a multiple of four.
__attribute__((target("ssse3"))) inline uint32_t MixFoursShuffled(const int8_t* memory, uint32_t position,
                                                                  int32_t step, uint32_t count, __m128 gains,
                                                                  int32_t* mix) {
  __m128i positions = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(position)),
                                    _mm_setr_epi32(0, step, 2 * step, 3 * step));
  const __m128i group_step = _mm_set1_epi32(4 * step);
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const uint32_t first = position >> kGf1FractionBits;
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(memory + first));
    const __m128i offsets = _mm_srli_epi32(
        _mm_sub_epi32(positions, _mm_set1_epi32(static_cast<int32_t>(first << kGf1FractionBits))),
        kGf1FractionBits);
    const __m128i byte_pairs = _mm_srai_epi16(_mm_shuffle_epi8(window, PairShuffle(offsets)), 8);
    AddFourFrames(byte_pairs, positions, gains, mix + 2 * i);
    positions = _mm_add_epi32(positions, group_step);
    position += static_cast<uint32_t>(4 * step);
  }
  return i;
}

// Steps the shuffles cannot take (backwards, or past 14 bytes a group) go byte by byte.
__attribute__((target("ssse3"))) inline uint32_t MixFours(const int8_t* memory, uint32_t position,
                                                          int32_t step, uint32_t count, __m128 gains,
                                                          int32_t* mix) {
  if (step >= 0 && step <= MaxShuffledStep(4))
    return MixFoursShuffled(memory, position, step, count, gains, mix);
  return MixFoursByBytes(memory, position, step, count, gains, mix);
}

__attribute__((target("ssse3"))) void MixRunSsse3(const int8_t* memory, uint32_t position, int32_t step,
                                                  uint32_t count, float gain_left, float gain_right,
                                                  int32_t* mix) {
  const uint32_t done = MixFours(memory, position, step, count, StereoGains(gain_left, gain_right), mix);
  MixFrameByFrame(memory, position + static_cast<uint32_t>(step) * done, step, count - done, gain_left,
                  gain_right, mix + 2 * done);
}

// Eight frames at a time, each 128-bit half of the registers holding four
// frames; step must be in 0..MaxShuffledStep(8). Returns the frames it mixed, a
// multiple of eight.
__attribute__((target("avx2"))) inline uint32_t MixEightsShuffled(const int8_t* memory, uint32_t position,
                                                                  int32_t step, uint32_t count,
                                                                  float gain_left, float gain_right,
                                                                  int32_t* mix) {
  const __m256 gains = _mm256_setr_ps(gain_left, gain_right, gain_left, gain_right, gain_left, gain_right,
                                      gain_left, gain_right);
  __m256i positions = _mm256_add_epi32(
      _mm256_set1_epi32(static_cast<int32_t>(position)),
      _mm256_setr_epi32(0, step, 2 * step, 3 * step, 4 * step, 5 * step, 6 * step, 7 * step));
  const __m256i group_step = _mm256_set1_epi32(8 * step);
  const __m256i fraction_mask = _mm256_set1_epi32(kGf1FractionMask);
  const __m256i one_sample = _mm256_set1_epi32(kGf1OneSample);
  const __m256i pair_shuffle_base = _mm256_set1_epi32(kPairShuffleBase);
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint32_t first = position >> kGf1FractionBits;
    // The same window in both halves: the shuffle works within each half.
    const __m256i window =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(memory + first)));
    const __m256i offsets = _mm256_srli_epi32(
        _mm256_sub_epi32(positions, _mm256_set1_epi32(static_cast<int32_t>(first << kGf1FractionBits))),
        kGf1FractionBits);
    const __m256i shuffle = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_slli_epi32(offsets, 8), _mm256_slli_epi32(offsets, 24)), pair_shuffle_base);
    const __m256i byte_pairs = _mm256_srai_epi16(_mm256_shuffle_epi8(window, shuffle), 8);
    const __m256i fractions = _mm256_and_si256(positions, fraction_mask);
    const __m256i weights =
        _mm256_or_si256(_mm256_sub_epi32(one_sample, fractions), _mm256_slli_epi32(fractions, 16));
    const __m256 samples = _mm256_cvtepi32_ps(_mm256_madd_epi16(byte_pairs, weights));
    // Frames 0, 1 | 4, 5 and 2, 3 | 6, 7, each sample twice, then back in frame order.
    const __m256i low = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_unpacklo_ps(samples, samples), gains));
    const __m256i high = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_unpackhi_ps(samples, samples), gains));
    __m256i* out = reinterpret_cast<__m256i*>(mix + 2 * i);
    _mm256_storeu_si256(
        out, _mm256_add_epi32(_mm256_loadu_si256(out), _mm256_permute2x128_si256(low, high, 0x20)));
    _mm256_storeu_si256(
        out + 1, _mm256_add_epi32(_mm256_loadu_si256(out + 1), _mm256_permute2x128_si256(low, high, 0x31)));
    positions = _mm256_add_epi32(positions, group_step);
    position += static_cast<uint32_t>(8 * step);
  }
  return i;
}

__attribute__((target("avx2"))) void MixRunAvx2(const int8_t* memory, uint32_t position, int32_t step,
                                                uint32_t count, float gain_left, float gain_right,
                                                int32_t* mix) {
  uint32_t done = 0;
  if (step >= 0 && step <= MaxShuffledStep(8))
    done = MixEightsShuffled(memory, position, step, count, gain_left, gain_right, mix);
  position += static_cast<uint32_t>(step) * done;
  const uint32_t fours =
      MixFours(memory, position, step, count - done, StereoGains(gain_left, gain_right), mix + 2 * done);
  done += fours;
  position += static_cast<uint32_t>(step) * fours;
  MixFrameByFrame(memory, position, step, count - done, gain_left, gain_right, mix + 2 * done);
}

bool ProcessorHas(Gf1MixerPath path) {
  __builtin_cpu_init();
  switch (path) {
    case Gf1MixerPath::kPlain:
      return true;
    case Gf1MixerPath::kSsse3:
      return __builtin_cpu_supports("ssse3");
    case Gf1MixerPath::kAvx2:
      return __builtin_cpu_supports("avx2");
  }
  return false;
}
#endif

}  // namespace

std::string_view Gf1MixerPathName(Gf1MixerPath path) {
  switch (path) {
    case Gf1MixerPath::kPlain:
      return "plain";
    case Gf1MixerPath::kSsse3:
      return "SSSE3";
    case Gf1MixerPath::kAvx2:
      return "AVX2";
  }
  return "unknown";
}

bool Gf1MixerPathSupported(Gf1MixerPath path) {
#if ZV_WIDE_MIXERS
  return ProcessorHas(path);
#else
  return path == Gf1MixerPath::kPlain;
#endif
}

Gf1MixerPath FastestGf1MixerPath() {
  for (auto path = kGf1MixerPaths.rbegin(); path != kGf1MixerPaths.rend(); ++path) {
    if (Gf1MixerPathSupported(*path)) return *path;
  }
  return Gf1MixerPath::kPlain;
}

Gf1MixRun Gf1MixRunFor(Gf1MixerPath path) {
#if ZV_WIDE_MIXERS
  switch (path) {
    case Gf1MixerPath::kPlain:
      break;
    case Gf1MixerPath::kSsse3:
      return MixRunSsse3;
    case Gf1MixerPath::kAvx2:
      return MixRunAvx2;
  }
#else
  (void)path;
#endif
  return MixRunPlain;
}

}  // namespace platform
