/*
 * Emulates a wavetable sound chip behind I/O ports, rendering its output lazily. A port access
 * first renders the frames due by the machine's current time, so a register write affects only
 * later frames and a read sees current voice state. Registers are reached by writing a number to
 * the select port and then using the data ports. Rendered stereo collects in output_:
 * ScheduleBlock computes when a block will be complete, ServiceEvent then marks a turn due, and
 * TakeOutput empties the buffer and schedules the next block. Frame times are derived from an
 * anchor that moves when the voice count changes.
 */
#include "platform/gf1.h"

#include <algorithm>
#include <cassert>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/machine.h"
#include "platform/private/gf1_mix_run.h"

namespace platform {
namespace {

constexpr uint8_t kVoiceSelectMask = 0x1F;
constexpr uint8_t kActiveVoicesMask = 0x1F;
constexpr uint8_t kActiveVoicesReadBits = 0xE0;
constexpr uint8_t kPanMask = 0x0F;
constexpr uint8_t kDmaTerminalCountPending = 0x40;
constexpr uint8_t kDramAddressHighMask = 0x0F;
constexpr uint32_t kDramAddressLowBits = 0xFFFF;

// Address registers: the high one holds position bits 28..16, the low one bits 15..0.
constexpr uint32_t kAddressHighMask = 0x1FFF;
// Replaces the upper half and keeps the lower. With position 0x00051234, data 0x2006 is masked to
// 0x0006 and gives 0x00061234.
void SetAddressHigh(uint32_t& position, uint16_t data) {
  position = (position & 0xFFFF) | (static_cast<uint32_t>(data & kAddressHighMask) << 16);
}
void SetAddressLow(uint32_t& position, uint16_t data) { position = (position & ~0xFFFFu) | data; }
uint16_t AddressHigh(uint32_t position) { return static_cast<uint16_t>(position >> 16); }
uint16_t AddressLow(uint32_t position) { return static_cast<uint16_t>(position); }

// 8-bit registers sit in the high byte of the data word.
uint8_t HighByte(uint16_t data) { return static_cast<uint8_t>(data >> 8); }
uint16_t AsWord(uint8_t byte) { return static_cast<uint16_t>(byte << 8); }

// A control write sets the pending flag only together with the interrupt enable; any other write clears it.
bool SetsPending(uint8_t value) {
  return (value & (kControlIrqPending | kControlIrqEnable)) == (kControlIrqPending | kControlIrqEnable);
}

// Clamps the voice sum to 16 bits.
void SaturateToInt16(const int32_t* mix, int16_t* out, uint32_t count) {
  // _mm_packs_epi32 saturates just as the clamp below does (40000 becomes 32767), so both loops
  // give the same samples. The second one takes the last few values, or all of them without SSE2.
  uint32_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= count; i += 8) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mix + i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mix + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
  }
#endif
  for (; i < count; ++i) out[i] = static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
}

}  // namespace

// The memory is allocated for the whole address space whatever size is fitted; dram_bytes_ only
// limits writes. Reads can then use an address without comparing it with the fitted size.
// ScheduleBlock comes last because it computes from the anchor set just before it.
Gf1::Gf1(Machine& machine, IoBus& bus, uint16_t base_port, uint32_t dram_bytes)
    : machine_(machine),
      base_port_(base_port),
      dram_bytes_(std::min(dram_bytes, kGf1AddressSpaceBytes)),
      dram_(kGf1AddressSpaceBytes + kGf1MemoryTailBytes, 0),
      mix_run_(Gf1MixRunFor(FastestGf1MixerPath())) {
  claims_[0] = bus.Claim(static_cast<uint16_t>(base_port + kMixerControlOffset), 1, this);
  claims_[1] = bus.Claim(static_cast<uint16_t>(base_port + kIrqStatusOffset), 1, this);
  claims_[2] = bus.Claim(static_cast<uint16_t>(base_port + kVoiceSelectOffset),
                         kDataHighOffset - kVoiceSelectOffset + 1, this);
  claims_[3] = bus.Claim(static_cast<uint16_t>(base_port + kDramDataOffset), 1, this);
  state_.anchor_time = machine.Now();
  state_.next_frame_time = machine.Now();
  ScheduleBlock();
}

// --- ports ---

uint8_t Gf1::Read8(uint16_t port) {
  RenderToNow();
  switch (static_cast<uint16_t>(port - base_port_)) {
    case kMixerControlOffset:
      return 0xFF;  // the mixer latch is write-only; nothing drives the bus
    case kIrqStatusOffset:
      return ReadIrqStatus();
    case kVoiceSelectOffset:
      return state_.voice_select;
    case kRegisterSelectOffset:
      return state_.register_select;
    case kDataLowOffset:
      return static_cast<uint8_t>(ReadRegister());
    case kDataHighOffset:
      return HighByte(ReadRegister());
    case kDramDataOffset:
      return ReadDram();
    default:
      return 0xFF;
  }
}

void Gf1::Write8(uint16_t port, uint8_t value) {
  RenderToNow();
  switch (static_cast<uint16_t>(port - base_port_)) {
    case kMixerControlOffset:
      state_.mixer_control = value;
      break;
    case kVoiceSelectOffset:
      state_.voice_select = value & kVoiceSelectMask;
      break;
    case kRegisterSelectOffset:
      state_.register_select = value;
      break;
    case kDataLowOffset:
      // The low byte only waits in the latch; the high byte's write below carries out the register
      // write. Writing 0x34 low and then 0x12 high stores 0x1234. 8-bit registers use the high
      // byte alone, so for them one write to the high port is enough.
      state_.data_latch = static_cast<uint16_t>((state_.data_latch & 0xFF00) | value);
      break;
    case kDataHighOffset:
      state_.data_latch = static_cast<uint16_t>((state_.data_latch & 0x00FF) | (value << 8));
      WriteRegister(state_.data_latch);
      break;
    case kDramDataOffset:
      WriteDram(value);
      break;
    default:
      break;
  }
}

uint16_t Gf1::Read16(uint16_t port) {
  // Only the data port pair is handled as one word. For a register whose read has side effects
  // this matters: a word access reads it once, two byte accesses read it twice.
  if (port != base_port_ + kDataLowOffset) return IoDevice::Read16(port);
  RenderToNow();
  return ReadRegister();
}

void Gf1::Write16(uint16_t port, uint16_t value) {
  if (port != base_port_ + kDataLowOffset) {
    IoDevice::Write16(port, value);
    return;
  }
  RenderToNow();
  state_.data_latch = value;
  WriteRegister(value);
}

// Looks at all voices, not just the active ones, and clears nothing: the flags stay until
// ReadIrqSource takes them or a control write or reset changes them.
uint8_t Gf1::ReadIrqStatus() const {
  uint8_t status = 0;
  for (const Gf1Voice& voice : state_.voices) {
    if (voice.wave_irq_pending) status |= kIrqStatusWave;
    if (voice.ramp_irq_pending) status |= kIrqStatusRamp;
  }
  return status;
}

// Reports the lowest-numbered voice with an interrupt pending and acknowledges it, so reading
// changes state. The two reason bits are inverted: a set bit means that this kind is not pending.
// If voice 3 has only a wave interrupt, the result holds number 3 with the ramp bit set and the
// wave bit clear. Repeated reads work through the voices until both bits are set.
uint8_t Gf1::ReadIrqSource() {
  for (uint8_t number = 0; number < kVoiceCount; ++number) {
    Gf1Voice& voice = state_.voices[number];
    if (!voice.wave_irq_pending && !voice.ramp_irq_pending) continue;
    const uint8_t source =
        static_cast<uint8_t>(kIrqSourceAlwaysSet | number | (voice.wave_irq_pending ? 0 : kIrqSourceNoWave) |
                             (voice.ramp_irq_pending ? 0 : kIrqSourceNoRamp));
    voice.wave_irq_pending = false;
    voice.ramp_irq_pending = false;
    return source;
  }
  return kIrqSourceAlwaysSet | kIrqSourceNoRamp | kIrqSourceNoWave;
}

uint8_t Gf1::ReadDram() const {
  // Memory beyond the fitted size is never written, so it reads 0.
  return static_cast<uint8_t>(dram_[state_.dram_address]);
}

void Gf1::WriteDram(uint8_t value) {
  const uint32_t address = state_.dram_address;
  if (address >= dram_bytes_) return;
  dram_[address] = static_cast<int8_t>(value);
  // Keeps the first byte past the address space equal to address 0, so reading one sample beyond
  // the top gives the wrapped one.
  if (address == 0) dram_[kGf1AddressSpaceBytes] = static_cast<int8_t>(value);
}

// --- registers ---

void Gf1::WriteRegister(uint16_t data) {
  const uint8_t number = state_.register_select;
  if (number < kGf1VoiceRegisterCount) {
    WriteVoiceRegister(static_cast<Gf1VoiceRegister>(number), data);
  } else {
    WriteGlobalRegister(static_cast<Gf1GlobalRegister>(number), data);
  }
}

uint16_t Gf1::ReadRegister() {
  const uint8_t number = state_.register_select;
  // Voice registers are written at their plain numbers but read back at kGf1VoiceReadBase plus
  // that number; other numbers go to the global registers.
  if (number >= kGf1VoiceReadBase && number < kGf1VoiceReadBase + kGf1VoiceRegisterCount) {
    return ReadVoiceRegister(static_cast<Gf1VoiceRegister>(number - kGf1VoiceReadBase));
  }
  return ReadGlobalRegister(static_cast<Gf1GlobalRegister>(number));
}

void Gf1::WriteVoiceRegister(Gf1VoiceRegister reg, uint16_t data) {
  Gf1Voice& voice = SelectedVoice();
  const uint8_t byte = HighByte(data);
  switch (reg) {
    case Gf1VoiceRegister::kVoiceControl:
      // The pending flag lives in its own field, where rendering and ReadIrqSource can change it;
      // ReadVoiceRegister merges it back into the control byte.
      voice.voice_control = byte & ~kControlIrqPending;
      voice.wave_irq_pending = SetsPending(byte);
      break;
    case Gf1VoiceRegister::kFrequencyControl:
      voice.frequency = data;
      break;
    case Gf1VoiceRegister::kLoopStartHigh:
      SetAddressHigh(voice.loop_start, data);
      break;
    case Gf1VoiceRegister::kLoopStartLow:
      SetAddressLow(voice.loop_start, data);
      break;
    case Gf1VoiceRegister::kEndHigh:
      SetAddressHigh(voice.end, data);
      break;
    case Gf1VoiceRegister::kEndLow:
      SetAddressLow(voice.end, data);
      break;
    case Gf1VoiceRegister::kRampRate:
      voice.ramp_rate = byte;
      break;
    case Gf1VoiceRegister::kRampStart:
      voice.ramp_start = byte;
      break;
    case Gf1VoiceRegister::kRampEnd:
      voice.ramp_end = byte;
      break;
    case Gf1VoiceRegister::kCurrentVolume:
      // Kept shifted down by one and shifted back on reading: 0xFFF0 is stored as 0x7FF8. Bit 0 of
      // the written word is lost.
      voice.volume = static_cast<uint16_t>(data >> 1);
      break;
    case Gf1VoiceRegister::kCurrentAddressHigh:
      SetAddressHigh(voice.position, data);
      break;
    case Gf1VoiceRegister::kCurrentAddressLow:
      SetAddressLow(voice.position, data);
      break;
    case Gf1VoiceRegister::kPan:
      voice.pan = byte & kPanMask;
      break;
    case Gf1VoiceRegister::kRampControl:
      voice.ramp_control = byte & ~kControlIrqPending;
      voice.ramp_irq_pending = SetsPending(byte);
      // A started ramp takes its first step after one whole interval.
      voice.ramp_wait = static_cast<uint16_t>(RampInterval(voice.ramp_rate) - 1);
      break;
  }
}

uint16_t Gf1::ReadVoiceRegister(Gf1VoiceRegister reg) {
  const Gf1Voice& voice = SelectedVoice();
  switch (reg) {
    case Gf1VoiceRegister::kVoiceControl:
      return AsWord(voice.voice_control | (voice.wave_irq_pending ? kControlIrqPending : 0));
    case Gf1VoiceRegister::kFrequencyControl:
      return voice.frequency;
    case Gf1VoiceRegister::kLoopStartHigh:
      return AddressHigh(voice.loop_start);
    case Gf1VoiceRegister::kLoopStartLow:
      return AddressLow(voice.loop_start);
    case Gf1VoiceRegister::kEndHigh:
      return AddressHigh(voice.end);
    case Gf1VoiceRegister::kEndLow:
      return AddressLow(voice.end);
    case Gf1VoiceRegister::kRampRate:
      return AsWord(voice.ramp_rate);
    case Gf1VoiceRegister::kRampStart:
      return AsWord(voice.ramp_start);
    case Gf1VoiceRegister::kRampEnd:
      return AsWord(voice.ramp_end);
    case Gf1VoiceRegister::kCurrentVolume:
      return static_cast<uint16_t>(voice.volume << 1);
    case Gf1VoiceRegister::kCurrentAddressHigh:
      return AddressHigh(voice.position);
    case Gf1VoiceRegister::kCurrentAddressLow:
      return AddressLow(voice.position);
    case Gf1VoiceRegister::kPan:
      return AsWord(voice.pan);
    case Gf1VoiceRegister::kRampControl:
      return AsWord(voice.ramp_control | (voice.ramp_irq_pending ? kControlIrqPending : 0));
  }
  return 0;
}

void Gf1::WriteGlobalRegister(Gf1GlobalRegister reg, uint16_t data) {
  const uint8_t byte = HighByte(data);
  switch (reg) {
    case Gf1GlobalRegister::kActiveVoices:
      // Quirk: fewer than 14 voices act as 14 (the card's documented clamp;
      // Gf1Ports.ActiveVoicesSetTheOutputRate).
      SetActiveVoices(std::max<uint32_t>(kMinimumActiveVoices, (byte & kActiveVoicesMask) + 1u));
      break;
    case Gf1GlobalRegister::kDmaControl:
      state_.dma_control = byte;
      break;
    case Gf1GlobalRegister::kDramAddressLow:
      state_.dram_address = (state_.dram_address & ~kDramAddressLowBits) | data;
      break;
    case Gf1GlobalRegister::kDramAddressHigh:
      state_.dram_address = (state_.dram_address & kDramAddressLowBits) |
                            (static_cast<uint32_t>(byte & kDramAddressHighMask) << 16);
      break;
    case Gf1GlobalRegister::kTimerControl:
      state_.timer_control = byte;
      break;
    case Gf1GlobalRegister::kSamplingControl:
      state_.sampling_control = byte;
      break;
    case Gf1GlobalRegister::kReset:
      WriteReset(byte);
      break;
    default:
      break;  // read-only or not modelled
  }
}

uint16_t Gf1::ReadGlobalRegister(Gf1GlobalRegister reg) {
  switch (reg) {
    case Gf1GlobalRegister::kDmaControl:
      // No DMA happens, so the terminal-count flag in bit 6 is never pending.
      return AsWord(state_.dma_control & ~kDmaTerminalCountPending);
    case Gf1GlobalRegister::kTimerControl:
      return AsWord(state_.timer_control);
    case Gf1GlobalRegister::kSamplingControl:
      return AsWord(state_.sampling_control);
    case Gf1GlobalRegister::kReset:
      return AsWord(state_.reset);
    case Gf1GlobalRegister::kActiveVoicesRead:
      // The inverse of the write, with the top three bits set: 14 voices read as 0xE0 | 13 = 0xED.
      return AsWord(static_cast<uint8_t>(kActiveVoicesReadBits | (state_.active_voices - 1)));
    case Gf1GlobalRegister::kIrqSource:
      return AsWord(ReadIrqSource());
    default:
      return 0;  // write-only or not modelled
  }
}

void Gf1::WriteReset(uint8_t value) {
  // Quirk: while the chip is held in reset, and on the write that releases it,
  // the DAC and interrupt enables are not taken; drivers write 0, 1, then 3
  // (the card's documented behaviour; Gf1Ports.ResetRegisterTakesTheEnablesOnlyOnceRunning).
  const bool was_running = (state_.reset & kResetRun) != 0;
  // The mask depends on the state before this write. A held chip given the run bit and the enables
  // together stores the run bit alone, and needs a second write to take the enables.
  state_.reset = value & (was_running ? kResetBits : kResetRun);
  // Everything below belongs to entering or staying in reset. Voice positions, loop points,
  // frequencies and the card's memory are left as they are.
  if ((value & kResetRun) != 0) return;
  for (Gf1Voice& voice : state_.voices) {
    voice.voice_control = kControlStopped;
    voice.ramp_control = kControlStopped;
    voice.volume = 0;
    voice.pan = kGf1CentrePan;
    voice.wave_irq_pending = false;
    voice.ramp_irq_pending = false;
  }
  state_.dma_control = 0;
  state_.timer_control = 0;
  state_.sampling_control = 0;
  SetActiveVoices(kPowerOnActiveVoices);
}

// Starts a new frame spacing. Frames already due must have been rendered at the old count, which
// the port handlers see to by calling RenderToNow first. An unchanged count returns early and
// keeps the anchor. Otherwise the next frame becomes the anchor, and as its time is the new
// starting point, the remainder begins at 0.
void Gf1::SetActiveVoices(uint32_t voices) {
  if (voices == state_.active_voices) return;
  // The frame in progress finishes at the old rate; the new spacing starts from its end.
  state_.anchor_time = state_.next_frame_time;
  state_.anchor_frame = state_.next_frame;
  state_.next_frame_phase = 0;
  state_.active_voices = voices;
  // The frames still to come are spaced anew, and with them the end of the block.
  if (block_due_time_ != kNever) {
    ScheduleBlock();
    machine_.Reschedule();
  }
}

// --- output ---

void Gf1::RenderToNow() { RenderUpTo(machine_.Now()); }

void Gf1::RenderUpTo(Picoseconds t) {
  assert(t <= machine_.Now() && "rendering ahead of the machine's clock");
  if (t < state_.next_frame_time) return;
  // Frames lie floor(voices x 10^12 / 617400) ps apart or one more; the phase
  // carries the remainder. Port accesses come about 20 to a frame, so most
  // renders find just the next frame due, and that one is stepped to exactly.
  const uint64_t voices = state_.active_voices;
  const uint64_t period = voices * kPicosecondsPerSecond;
  const auto spacing = static_cast<Picoseconds>(period / kGf1RateNumeratorHz);
  // Exactly one frame is due, and this step must land where EventTime would. With 14 voices the
  // spacing is 22675736 ps with remainder 593600. The first step adds just that; the second brings
  // the phase to 1187200, which passes 617400, so one more picosecond is added and 569800 stays.
  // Frame 2 is then at 45351473 ps after the anchor, as the exact formula gives.
  if (t < state_.next_frame_time + spacing) {
    MixFrames(1);
    ++state_.next_frame;
    state_.next_frame_time += spacing;
    state_.next_frame_phase += static_cast<uint32_t>(period % kGf1RateNumeratorHz);
    if (state_.next_frame_phase >= kGf1RateNumeratorHz) {
      state_.next_frame_phase -= kGf1RateNumeratorHz;
      ++state_.next_frame_time;
    }
    return;
  }
  // After a longer gap the count is computed from the anchor instead. The added 1 turns the index
  // of the last frame due into the number of frames that should exist by now.
  const uint64_t due =
      state_.anchor_frame + LastEventIndexAt(t - state_.anchor_time, voices, kGf1RateNumeratorHz) + 1;
  MixFrames(due - state_.next_frame);
  state_.next_frame = due;
  state_.next_frame_time =
      state_.anchor_time + EventTime(due - state_.anchor_frame, voices, kGf1RateNumeratorHz);
  // Needs 128 bits: with 14 voices the product outgrows 64 bits after about 1.3 million frames,
  // some 30 seconds of sound.
  state_.next_frame_phase = static_cast<uint32_t>(static_cast<unsigned __int128>(due - state_.anchor_frame) *
                                                  period % kGf1RateNumeratorHz);
}

void Gf1::MixFrames(uint64_t count) {
  constexpr uint8_t kSounding = kResetRun | kResetDacEnable;
  // A chip in reset or with its DAC off renders no voices, so they stand still. With only the line
  // output off the voices are still rendered, and just the copy to output_ is skipped.
  const bool running = (state_.reset & kSounding) == kSounding;
  const bool audible = running && (state_.mixer_control & kMixerLineOutOff) == 0;
  while (count > 0) {
    const uint32_t block = static_cast<uint32_t>(std::min<uint64_t>(count, kBlockFrames));
    const size_t first = output_.size();
    // resize fills the new samples with 0, which is the silence left behind when nothing is copied
    // over them.
    output_.resize(first + 2 * block);
    if (running) {
      int32_t* mix = mix_.data();
      std::fill_n(mix, 2 * block, 0);
      const uint32_t muted = MutedVoices();
      for (uint32_t v = 0; v < state_.active_voices; ++v) {
        Gf1Voice& voice = state_.voices[v];
        if (VoiceIsIdle(voice)) continue;
        // A muted voice is still rendered, only without a buffer to add to.
        RenderVoice(voice, dram_.data(), block, (muted >> v & 1) != 0 ? nullptr : mix, mix_run_);
      }
      if (audible) {
        SaturateToInt16(mix, output_.data() + first, 2 * block);
      }
    }
    count -= block;
  }
}

bool Gf1::SetMixerPath(Gf1MixerPath path) {
  // An unsupported path leaves the current mixer in place.
  if (!Gf1MixerPathSupported(path)) return false;
  mix_run_ = Gf1MixRunFor(path);
  return true;
}

void Gf1::ScheduleBlock() {
  // The block is complete when its last frame falls due.
  const uint64_t last = frames_taken_ + kOutputBlockFrames - 1;
  // The block's last frame is already rendered, so the block is due at once. Past this test, last
  // is at least next_frame, which is never before anchor_frame, so the unsigned subtraction below
  // cannot wrap.
  if (last < state_.next_frame) {
    block_due_time_ = machine_.Now();
    return;
  }
  block_due_time_ =
      state_.anchor_time + EventTime(last - state_.anchor_frame, state_.active_voices, kGf1RateNumeratorHz);
}

void Gf1::ServiceEvent() {
  // Prevents the same block from being announced again; the time stays at kNever until TakeOutput
  // calls ScheduleBlock.
  block_due_time_ = kNever;
  machine_.MarkTurnDue(kTurnAudioBlock);
}

// Hands over the frames rendered so far and returns their number; it does not render up to the
// present itself. A non-empty buffer is appended to, so samples the caller still holds are kept.
size_t Gf1::TakeOutput(std::vector<int16_t>& interleaved_stereo) {
  const size_t frames = output_.size() / 2;
  if (interleaved_stereo.empty()) {
    // Hand the buffer over and keep the caller's storage for the next frames.
    std::swap(interleaved_stereo, output_);
  } else {
    interleaved_stereo.insert(interleaved_stereo.end(), output_.begin(), output_.end());
  }
  output_.clear();
  // Must be updated before ScheduleBlock, which counts the next block from frames_taken_.
  // Reschedule follows once block_due_time_ has its new value.
  frames_taken_ += frames;
  ScheduleBlock();
  machine_.Reschedule();
  return frames;
}

}  // namespace platform
