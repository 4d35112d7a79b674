#pragma once
// The Music player's interface: card detection, the operations the demo calls,
// the state flags they keep, and the engine entry points behind them. Every
// operation runs in the main flow; an operation called in a state where it has
// nothing to do returns without effect. The player never prints and never ends
// the program.

#include <cstdint>

#include "player/song.h"

// --- state flags (false at program start) ---
extern bool GusPresent;    // ULTRASND named a card
extern bool ModuleLoaded;  // the last LoadModule succeeded
extern bool MusicPlaying;  // between StartMusic and StopMusic

// --- interface operations ---
// Reads ULTRASND from the program's environment: a value starting with three
// decimal digits sets GusPort (read as hexadecimal digits: "220" -> 0x220) and
// GusPresent. Absent, empty, shorter than three characters or not starting
// with three decimal digits: no card is assumed, GusPort stays as it is.
void DetectGus();
// Stops and unloads when playing, initialises the card, then opens the line
// output with the line input off (mixer 1).
void ResetGus();
// Unloads, then loads the module at byte offset in the named file (at most
// 254 characters are used); ModuleLoaded tells whether it worked.
void LoadModule(const char* file_name, uint32_t offset);
// Stops the music if it plays, releases the patterns if loaded; both flags false.
void UnloadModule();
// Installs the timer handler when a module is loaded and no music plays.
void StartMusic();
// Removes the timer handler (which silences the voices) when music plays; the
// module and the song position stay.
void StopMusic();
// The order-list entry and the row being played, from 0. Each query costs the
// price of a position query. Before the first row CurrentOrder gives 0 and
// CurrentRow 63.
uint8_t CurrentOrder();
uint8_t CurrentRow();

// --- engine entry points ---
// Loads from byte offset of a file: resets the song position, then loads.
LoadResult LoadModuleFile(const char* file_name, uint32_t offset);
// Loads from size bytes of memory at address; nothing past address + size is
// read (missing bytes count as zeros, as in a truncated file).
LoadResult LoadModuleMemory(const uint8_t* address, uint32_t size);
uint8_t GetMasterVolume();
// Accepts 0..64; larger values are taken as 64, the largest scale the volume
// table serves.
void SetMasterVolume(uint8_t volume);
void SetGusPort(uint16_t port);

// Back to the interface state at program start (for tests).
void ResetPlayerInterface();
