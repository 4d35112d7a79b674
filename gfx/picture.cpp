/*
 * Holds the picture table; a reset forgets pixel pointers without freeing them.
 */
#include "gfx/picture.h"

std::array<PictureSlot, kPictureSlotCount> Pictures{};

void ResetPictures() { Pictures.fill(PictureSlot{}); }
