#pragma once
// The Music player's interface: the operations the demo calls, the state flags
// they keep, a read-only snapshot of the song for hosts, and the player's one
// reset. Every operation runs in the main flow; an operation called in a state
// where it has nothing to do returns without effect. The player never prints
// and never ends the program. Card detection is in player/detect_gus.h, the
// engine entry points behind the operations in player/entry_points.h.

#include <array>
#include <cstdint>

// --- state flags (false at program start) ---
extern bool GusPresent;    // ULTRASND named a card
extern bool ModuleLoaded;  // the last LoadModule succeeded
extern bool MusicPlaying;  // between StartMusic and StopMusic

// --- interface operations ---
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

// --- for hosts ---
inline constexpr int kMostChannels = 8;

struct ChannelSnapshot {
  uint8_t volume = 0;      // 0..63 as the engine gives it; 0 while the channel's voice is frozen
  uint8_t instrument = 0;  // 1..31, 0 before the channel's first instrument
};
struct PlayerSnapshot {
  uint8_t order = 0;  // as CurrentOrder and CurrentRow give them
  uint8_t row = 0;
  uint8_t speed = 0;              // ticks per row
  uint16_t ticks_per_second = 0;  // the tick rate the tempo clock runs at
  int channels = 0;               // the channels the song plays: 4, 6 or 8
  uint32_t interrupts = 0;        // the player's timer interrupts since StartMusic
  std::array<ChannelSnapshot, kMostChannels> channel{};
};
// Where the song is and what each channel plays, read between two interrupts.
// Free of cost: reading it never moves the machine's time.
PlayerSnapshot ReadPlayerSnapshot();

// Back to the whole player's state at program start: the flags, the song
// data, the card driver, the engine and the loader. Releases nothing: the
// memory the player held belongs to the machine that handed it out.
void ResetPlayer();
