#pragma once
// The sound card: its GF1 synthesiser with 32 voices, its sample memory, and
// the board's mixer latch.
//
// Ports, from the card's base port:
//   +0x000  mixer control (write): bit 1 set turns the line output off (silence);
//           reads are what drivers use as a settling delay and give 0xFF
//   +0x006  interrupt status (read): bit 5 a voice's wave interrupt, bit 6 a
//           voice's ramp interrupt is pending
//   +0x102  voice select: the voice that voice registers address (bits 4..0)
//   +0x103  register select: the register the data ports reach
//   +0x104  data low: a 16-bit access here is one whole-register access; an
//           8-bit write only latches the low byte
//   +0x105  data high: an 8-bit write completes the register write (8-bit
//           registers take this byte, 16-bit ones the latched word)
//   +0x107  DRAM data: the byte at the address in registers 0x43/0x44; writes
//           beyond the fitted memory are dropped, reads there give 0
//
// Output: 16-bit stereo frames at 617400 / N Hz for N active voices (44100 Hz
// at 14). Frame k after the last change of N falls at that change's anchor +
// floor(k x N x 10^12 / 617400) ps. Rendering is lazy: every port access first
// renders the frames due up to the machine's current time, so each register
// write takes effect from the first frame after it (a frame due at exactly the
// time of an access is rendered before the access). A change of N takes
// effect at the next frame boundary of the old rate; no frame is lost or
// repeated. Output is silent unless the reset register has run and DAC
// enable set and the mixer's line output is on; in reset or with the DAC off
// the voices also stand still. Voices at or above N are neither heard nor moved.
//
// The output waits for the host to take it. When kOutputBlockFrames frames
// are due and not yet taken, the card marks a host turn due (an event of its
// own, so sound flows whether or not anything touches the card).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/gf1_mixer.h"
#include "platform/gf1_registers.h"
#include "platform/io_bus.h"
#include "platform/private/gf1_voice.h"

namespace platform {

class Machine;

class Gf1 : public IoDevice {
 public:
  static constexpr uint16_t kMixerControlOffset = 0x000;
  static constexpr uint16_t kIrqStatusOffset = 0x006;
  static constexpr uint16_t kVoiceSelectOffset = 0x102;
  static constexpr uint16_t kRegisterSelectOffset = 0x103;
  static constexpr uint16_t kDataLowOffset = 0x104;
  static constexpr uint16_t kDataHighOffset = 0x105;
  static constexpr uint16_t kDramDataOffset = 0x107;

  static constexpr uint32_t kVoiceCount = 32;
  static constexpr uint32_t kPowerOnActiveVoices = 14;
  static constexpr uint32_t kMinimumActiveVoices = 14;
  // About 11.6 ms at 44100 Hz: a block per host turn keeps a sound device fed
  // with a few tens of milliseconds of latency.
  static constexpr uint32_t kOutputBlockFrames = 512;

  // dram_bytes is the fitted sample memory, at most 1 MiB.
  Gf1(Machine& machine, IoBus& bus, uint16_t base_port, uint32_t dram_bytes);

  uint8_t Read8(uint16_t port) override;
  void Write8(uint16_t port, uint8_t value) override;
  uint16_t Read16(uint16_t port) override;
  void Write16(uint16_t port, uint16_t value) override;

  // --- for the host ---
  // Renders every frame due at or before t. t must not be ahead of the
  // machine's clock: a later port access could not reach back into frames
  // already made.
  void RenderUpTo(Picoseconds t);
  // Appends the frames rendered since the last call to interleaved_stereo
  // (left, right, left, ...) and returns how many frames it appended.
  size_t TakeOutput(std::vector<int16_t>& interleaved_stereo);
  // The time at which a block of output will wait untaken, kNever once it
  // does (until the host takes it); for the machine's schedule.
  Picoseconds NextEvent() const { return block_due_time_; }
  void ServiceEvent();
  // The output rate at the current number of active voices, rounded down
  // (exactly 617400 / ActiveVoices(); 44100 at 14).
  uint32_t OutputRateHz() const { return static_cast<uint32_t>(kGf1RateNumeratorHz / state_.active_voices); }
  uint32_t ActiveVoices() const { return state_.active_voices; }
  // Frames rendered since power-on, and the time of the next one.
  uint64_t FramesRendered() const { return state_.next_frame; }
  Picoseconds NextFrameTime() const { return state_.next_frame_time; }

  // The mixer's version: the fastest the processor has unless set. Every
  // version makes the same output, so this is for tests and benchmarks. A path
  // the processor cannot run is refused (false) and the current one kept.
  bool SetMixerPath(Gf1MixerPath path);

  // Voices whose bit is set (bit k for voice k) are left out of the mix: they
  // run on as before, only unheard, so nothing a driver reads back changes.
  // Off (0) by default. Safe from any thread; it takes effect from the next
  // frame rendered.
  void SetMutedVoices(uint32_t voices) { muted_voices_.store(voices, std::memory_order_relaxed); }
  uint32_t MutedVoices() const { return muted_voices_.load(std::memory_order_relaxed); }

 private:
  // Everything the chip and board hold; a fresh value is the power-on state.
  struct State {
    std::array<Gf1Voice, kVoiceCount> voices{};
    uint8_t voice_select = 0;
    uint8_t register_select = 0;
    uint16_t data_latch = 0;
    uint8_t mixer_control = 0;
    uint8_t reset = 0;  // held in reset until a driver starts the chip
    uint8_t dma_control = 0;
    uint8_t timer_control = 0;
    uint8_t sampling_control = 0;
    uint32_t dram_address = 0;
    uint32_t active_voices = kPowerOnActiveVoices;
    // The frame clock: frame anchor_frame fell at anchor_time with the current
    // voice count; next_frame is the first one not yet rendered.
    Picoseconds anchor_time = 0;
    uint64_t anchor_frame = 0;
    uint64_t next_frame = 0;
    Picoseconds next_frame_time = 0;
    // (next_frame - anchor_frame) x voices x 10^12 mod 617400: what the floor left of next_frame_time.
    uint32_t next_frame_phase = 0;
  };

  Gf1Voice& SelectedVoice() { return state_.voices[state_.voice_select]; }
  void RenderToNow();

  void WriteRegister(uint16_t data);
  uint16_t ReadRegister();
  void WriteVoiceRegister(Gf1VoiceRegister reg, uint16_t data);
  uint16_t ReadVoiceRegister(Gf1VoiceRegister reg);
  void WriteGlobalRegister(Gf1GlobalRegister reg, uint16_t data);
  uint16_t ReadGlobalRegister(Gf1GlobalRegister reg);
  void WriteReset(uint8_t value);
  void SetActiveVoices(uint32_t voices);
  uint8_t ReadIrqStatus() const;
  uint8_t ReadIrqSource();
  uint8_t ReadDram() const;
  void WriteDram(uint8_t value);
  void MixFrames(uint64_t count);
  void ScheduleBlock();

  Machine& machine_;
  const uint16_t base_port_;
  const uint32_t dram_bytes_;
  State state_;
  // Sample memory: the 1 MiB address space plus the tail the mixer reads past
  // it (a copy of byte 0, so the interpolation partner of the last byte is one
  // plain read, and room for its wide loads).
  std::vector<int8_t> dram_;

  // Host side: the claims, the mixing scratch and the rendered frames.
  static constexpr uint32_t kBlockFrames = 512;
  std::array<PortClaim, 4> claims_;
  std::array<int32_t, 2 * kBlockFrames> mix_{};
  std::vector<int16_t> output_;
  Gf1MixRun mix_run_;
  std::atomic<uint32_t> muted_voices_{0};
  uint64_t frames_taken_ = 0;
  Picoseconds block_due_time_ = kNever;
};

}  // namespace platform
