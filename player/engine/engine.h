#pragma once
// The engine's entry points the interface layer calls.

#include <cstdint>

void InstallTimerHandler();
void RemoveTimerHandler();
void ResetSongPosition();
uint8_t GetOrderCounter();
uint8_t GetRowCounter();
uint32_t GetMillisecondCount();
