/*
 * Reduces a picture with libimagequant in a fixed order: quantize, remap the pixels to indices,
 * then read the palette. Failures after setup share one exit that frees whatever was created, so
 * result and image may still be null there.
 */
#include "tools/zwermgfx/quantize.h"

#include <libimagequant.h>

namespace zwermgfx {

bool QuantizeTo256(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba,
                   std::vector<uint8_t>& indices, std::array<uint8_t, 768>& palette, std::string& error) {
  std::vector<uint8_t> opaque = rgba;
  // The caller's pixels stay untouched; forcing alpha to 255 keeps transparency from influencing
  // the chosen colours.
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 0xFF;
  liq_attr* attr = liq_attr_create();
  if (attr == nullptr) {
    error = "palette reduction could not start";
    return false;
  }
  liq_set_max_colors(attr, 256);
  liq_image* image =
      liq_image_create_rgba(attr, opaque.data(), static_cast<int>(width), static_cast<int>(height), 0);
  liq_result* result = nullptr;
  bool ok = image != nullptr && liq_image_quantize(image, attr, &result) == LIQ_OK;
  if (ok) {
    liq_set_dithering_level(result, 1.0f);
    indices.assign(static_cast<size_t>(width) * height, 0);
    ok = liq_write_remapped_image(result, image, indices.data(), indices.size()) == LIQ_OK;
  }
  if (ok) {
    // Read after remapping, which may still adjust the palette to match the indices written.
    const liq_palette* colours = liq_get_palette(result);
    palette.fill(0);
    for (unsigned i = 0; i < colours->count && i < 256; ++i) {
      palette[3 * i] = colours->entries[i].r;
      palette[3 * i + 1] = colours->entries[i].g;
      palette[3 * i + 2] = colours->entries[i].b;
    }
  } else {
    error = "palette reduction failed";
  }
  if (result != nullptr) liq_result_destroy(result);
  if (image != nullptr) liq_image_destroy(image);
  liq_attr_destroy(attr);
  return ok;
}

}  // namespace zwermgfx
