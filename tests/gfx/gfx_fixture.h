#pragma once
// A fresh machine in mode 13h, an empty picture table and a VirtualScreen
// block of exactly 64000 bytes, so that a sanitizer build catches any stray
// write next to it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/sine_tables.h"
#include "platform/machine.h"
#include "system/system_scope.h"

class GfxTest : public ::testing::Test {
 protected:
  GfxTest() : scope_(machine_), virtual_screen_(kScreenBytes) {
    machine_.Vga().SetMode(0x13);
    std::fill(machine_.Vga().Window(), machine_.Vga().Window() + platform::kVideoWindowBytes, 0);
    VirtualScreen = virtual_screen_.data();
  }

  // Puts a width x height picture into slot with pixel(x, y) from the given
  // rule; the slack bytes after the pixels hold slack_value.
  void MakePicture(uint8_t slot, uint16_t width, uint16_t height,
                   const std::function<uint8_t(int, int)>& pixel, uint8_t slack_value = 0) {
    auto& block = blocks_.emplace_back(static_cast<size_t>(width) * height + kPictureSlackBytes, slack_value);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) block[static_cast<size_t>(y) * width + x] = pixel(x, y);
    }
    Pictures[slot].Width = width;
    Pictures[slot].Height = height;
    Pictures[slot].Pixels = block.data();
  }

  uint8_t* Window() { return machine_.Vga().Window(); }
  uint8_t Screen(int x, int y) { return Window()[y * 320 + x]; }

  platform::Machine machine_;
  SystemScope scope_;
  std::vector<uint8_t> virtual_screen_;
  std::vector<std::vector<uint8_t>> blocks_;
};
