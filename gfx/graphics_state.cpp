// Every global of the graphics subsystem, beside the one reset that covers them.
#include "gfx/graphics_state.h"

#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/sine_tables.h"

std::array<PictureSlot, kPictureSlotCount> Pictures{};
SineTable CircleSine{};
SineTable ZoomSine{};
uint8_t* VirtualScreen = nullptr;

void ResetGraphics() {
  Pictures.fill(PictureSlot{});
  CircleSine.fill(0);
  ZoomSine.fill(0);
  VirtualScreen = nullptr;
}
