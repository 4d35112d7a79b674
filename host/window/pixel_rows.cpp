#include "host/window/pixel_rows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {

void PackRow(const uint8_t* rgb, int count, const PixelLayout& layout, uint32_t* out) {
  int x = 0;
  if (layout.red_shift == 16 && layout.green_shift == 8 && layout.blue_shift == 0) {
    // The usual layout, X11's among them: one load of R, G, B and the next
    // pixel's R, turned round, is the pixel. The last pixel is read alone,
    // as the load would run past the row.
    for (; x + 1 < count; ++x, rgb += 3) {
      uint32_t bytes = 0;
      std::memcpy(&bytes, rgb, 4);
      out[x] = (__builtin_bswap32(bytes) >> 8) | layout.alpha;
    }
  }
  for (; x < count; ++x, rgb += 3) {
    out[x] = (uint32_t{rgb[0]} << layout.red_shift) | (uint32_t{rgb[1]} << layout.green_shift) |
             (uint32_t{rgb[2]} << layout.blue_shift) | layout.alpha;
  }
}

uint32_t MixPixels(uint32_t a, uint32_t b, int weight) {
  const uint32_t w = static_cast<uint32_t>(weight);
  const uint32_t keep = kFullWeight - w;
  const uint32_t even = ((a & 0x00FF00FF) * keep + (b & 0x00FF00FF) * w + 0x00800080) >> 8;
  const uint32_t odd = (a >> 8 & 0x00FF00FF) * keep + (b >> 8 & 0x00FF00FF) * w + 0x00800080;
  return (even & 0x00FF00FF) | (odd & 0xFF00FF00);
}

ColumnBlocks BlocksOf(const std::vector<ScaleTap>& columns, int source_width) {
  ColumnBlocks blocks;
  if (source_width <= 0 || static_cast<int>(columns.size()) < source_width) return blocks;
  blocks.block = static_cast<int>(columns.size()) / source_width;
  blocks.mixed_after.assign(source_width, 0);
  for (const ScaleTap& tap : columns) {
    if (tap.weight != 0) blocks.mixed_after[tap.source] = tap.weight;
  }
  return blocks;
}

void WidenRow(const uint32_t* in, const std::vector<ScaleTap>& columns, const ColumnBlocks& blocks,
              uint32_t* out) {
  if (blocks.block == 0) {
    for (const ScaleTap& tap : columns) *out++ = in[tap.source];
    return;
  }
  const int block = blocks.block;
  const uint32_t* const end = out + columns.size();
  const int source_width = static_cast<int>(blocks.mixed_after.size());
  for (int i = 0; i < source_width; ++i) {
    uint32_t* const next = out + block;
#if defined(__SSE2__)
    // Four pixels a store, the last store running past the block into what
    // the next block or mixed pixel writes next; never past the row's end.
    const int stores = (block + 3) / 4;
    if (end - out >= 4 * stores) {
      const __m128i pixel = _mm_set1_epi32(static_cast<int>(in[i]));
      for (int s = 0; s < stores; ++s) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * s), pixel);
      out = next;
    }
#endif
    for (; out < next; ++out) *out = in[i];
    if (blocks.mixed_after[i] != 0) *out++ = MixPixels(in[i], in[i + 1], blocks.mixed_after[i]);
  }
}

void MixRows(const uint32_t* a, const uint32_t* b, int weight, uint32_t* out, int count) {
  int x = 0;
#if defined(__SSE2__)
  // Each byte widened to 16 bits: a * (256 - weight) + b * weight + 128 fits in them.
  const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(kFullWeight - weight));
  const __m128i take = _mm_set1_epi16(static_cast<int16_t>(weight));
  const __m128i half = _mm_set1_epi16(128);
  const __m128i zero = _mm_setzero_si128();
  const auto mix = [&](__m128i from, __m128i to) {
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(from, keep), _mm_mullo_epi16(to, take)), half), 8);
  };
  for (; x + 4 <= count; x += 4) {
    const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i to = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    const __m128i low = mix(_mm_unpacklo_epi8(from, zero), _mm_unpacklo_epi8(to, zero));
    const __m128i high = mix(_mm_unpackhi_epi8(from, zero), _mm_unpackhi_epi8(to, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
  }
#endif
  for (; x < count; ++x) out[x] = MixPixels(a[x], b[x], weight);
}

}  // namespace host
