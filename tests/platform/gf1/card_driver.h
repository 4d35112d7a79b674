#pragma once
// Programs the card through its ports, the way a driver does, and collects the
// frames it renders.

#include <cstdint>
#include <vector>

#include "platform/gf1.h"
#include "platform/machine.h"

namespace platform::gf1_test {

inline constexpr uint8_t kVoiceControl = 0x00;
inline constexpr uint8_t kFrequency = 0x01;
inline constexpr uint8_t kLoopStartHigh = 0x02;
inline constexpr uint8_t kLoopStartLow = 0x03;
inline constexpr uint8_t kEndHigh = 0x04;
inline constexpr uint8_t kEndLow = 0x05;
inline constexpr uint8_t kRampRate = 0x06;
inline constexpr uint8_t kRampStart = 0x07;
inline constexpr uint8_t kRampEnd = 0x08;
inline constexpr uint8_t kVolume = 0x09;
inline constexpr uint8_t kAddressHigh = 0x0A;
inline constexpr uint8_t kAddressLow = 0x0B;
inline constexpr uint8_t kPan = 0x0C;
inline constexpr uint8_t kRampControl = 0x0D;
inline constexpr uint8_t kActiveVoices = 0x0E;
inline constexpr uint8_t kDmaControl = 0x41;
inline constexpr uint8_t kDramLow = 0x43;
inline constexpr uint8_t kDramHigh = 0x44;
inline constexpr uint8_t kTimerControl = 0x45;
inline constexpr uint8_t kSamplingControl = 0x49;
inline constexpr uint8_t kReset = 0x4C;
inline constexpr uint8_t kIrqSource = 0x8F;
inline constexpr uint8_t kRead = 0x80;

// Noisy sample bytes from a seed, the same on every run: the interpolation
// and the mixer see real differences between neighbouring bytes.
inline std::vector<int8_t> NoiseBytes(size_t count, uint32_t seed) {
  std::vector<int8_t> bytes(count);
  for (int8_t& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<int8_t>(seed >> 24);
  }
  return bytes;
}

// Voice and ramp control values.
inline constexpr uint8_t kRunOnce = 0x00;
inline constexpr uint8_t kRunLooped = 0x08;
inline constexpr uint8_t kStop = 0x03;
inline constexpr uint8_t kRampUp = 0x00;
inline constexpr uint8_t kRampDown = 0x40;

// A position in 1/512 byte.
constexpr uint32_t Pos(uint32_t byte_address, uint32_t fraction = 0) { return byte_address << 9 | fraction; }

inline MachineProfile FreePorts() {
  MachineProfile profile;
  profile.port_access_cost = 0;
  return profile;
}

class CardDriver {
 public:
  explicit CardDriver(const MachineProfile& profile = FreePorts())
      : machine(profile), base(profile.card_base_port), scope_(machine) {}

  void SelectVoice(uint8_t voice) { machine.PortWrite8(base + 0x102, voice); }
  void Write8(uint8_t reg, uint8_t value) {
    machine.PortWrite8(base + 0x103, reg);
    machine.PortWrite8(base + 0x105, value);
  }
  void Write16(uint8_t reg, uint16_t value) {
    machine.PortWrite8(base + 0x103, reg);
    machine.PortWrite16(base + 0x104, value);
  }
  uint8_t Read8(uint8_t reg) {
    machine.PortWrite8(base + 0x103, reg);
    return machine.PortRead8(base + 0x105);
  }
  uint16_t Read16(uint8_t reg) {
    machine.PortWrite8(base + 0x103, reg);
    return machine.PortRead16(base + 0x104);
  }
  void Poke(uint32_t address, uint8_t value) {
    Write16(kDramLow, static_cast<uint16_t>(address));
    Write8(kDramHigh, static_cast<uint8_t>(address >> 16));
    machine.PortWrite8(base + 0x107, value);
  }
  uint8_t Peek(uint32_t address) {
    Write16(kDramLow, static_cast<uint16_t>(address));
    Write8(kDramHigh, static_cast<uint8_t>(address >> 16));
    return machine.PortRead8(base + 0x107);
  }
  void PokeBytes(uint32_t address, const std::vector<int8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
      Poke(address + static_cast<uint32_t>(i), static_cast<uint8_t>(bytes[i]));
  }
  // A 20.9 position into a high/low register pair.
  void WritePosition(uint8_t high_reg, uint32_t position) {
    Write16(high_reg, static_cast<uint16_t>(position >> 16));
    Write16(static_cast<uint8_t>(high_reg + 1), static_cast<uint16_t>(position));
  }
  uint32_t ReadPosition(uint8_t high_reg) {
    const uint32_t high = Read16(kRead | high_reg) & 0x1FFF;
    return high << 16 | Read16(static_cast<uint8_t>(kRead | (high_reg + 1)));
  }

  // The driver's initialisation: reset, 14 voices, all stopped, DAC on, output on.
  void Start() {
    machine.PortWrite8(base, 3);
    Write8(kReset, 0);
    Write8(kReset, 1);
    Write8(kActiveVoices, 0xCD);
    for (int voice = 31; voice >= 0; --voice) {
      SelectVoice(static_cast<uint8_t>(voice));
      Write8(kVoiceControl, kStop);
      Write8(kRampControl, kStop);
    }
    Write8(kReset, 3);
    machine.PortWrite8(base, 0);
  }

  struct Voice {
    uint32_t start = 0;  // positions, 20.9
    uint32_t loop = 0;
    uint32_t end = 0;
    uint16_t frequency = 1024;
    uint16_t volume = 0xFFF0;
    uint8_t pan = 0;
    uint8_t mode = kRunLooped;
  };
  // Programs a voice in the driver's order (stop, addresses, volume, pan, frequency) and starts it.
  void Play(uint8_t voice, const Voice& v) {
    SelectVoice(voice);
    Write8(kVoiceControl, kStop);
    Write8(kRampControl, kStop);
    WritePosition(kAddressHigh, v.start);
    WritePosition(kLoopStartHigh, v.loop);
    WritePosition(kEndHigh, v.end);
    Write16(kVolume, v.volume);
    Write8(kPan, v.pan);
    Write16(kFrequency, v.frequency);
    Write8(kVoiceControl, v.mode);
  }

  Gf1& Card() { return *machine.Gf1(); }

  // Moves time on until exactly count more frames are rendered and returns those frames,
  // left and right interleaved; frames rendered earlier and not yet taken are dropped.
  std::vector<int16_t> RunFrames(uint64_t count) {
    Gf1& card = Card();
    std::vector<int16_t> frames;
    card.TakeOutput(frames);
    frames.clear();
    const uint64_t goal = card.FramesRendered() + count;
    if (count > 1) {
      // Never past the goal: floor(a) + floor(b) <= floor(a + b).
      const Picoseconds at =
          card.NextFrameTime() + EventTime(count - 1, card.ActiveVoices(), kGf1RateNumeratorHz);
      machine.Wait(at - machine.Now());
      card.RenderUpTo(machine.Now());
    }
    // At most one frame is left; a card that stops rendering fails the test instead of hanging it.
    for (int tries = 0; tries < 4 && card.FramesRendered() < goal; ++tries) {
      machine.Wait(card.NextFrameTime() - machine.Now());
      card.RenderUpTo(machine.Now());
    }
    card.TakeOutput(frames);
    return frames;
  }

  Machine machine;
  const uint16_t base;

 private:
  MachineScope scope_;
};

inline int16_t Left(const std::vector<int16_t>& frames, size_t n) { return frames[2 * n]; }
inline int16_t Right(const std::vector<int16_t>& frames, size_t n) { return frames[2 * n + 1]; }

}  // namespace platform::gf1_test
