// The timer handler and the tempo clock: about 1000 interrupts a second, of
// which those whose tempo addition carries out of bit 31 are tracker ticks.
#include "player/engine/timer.h"

#include "platform/pc.h"
#include "player/engine/effects.h"
#include "player/engine/engine_state.h"
#include "player/engine/row.h"
#include "player/engine/tempo_rules.h"
#include "player/engine/voices.h"
#include "player/gus/gus.h"

namespace {

constexpr uint8_t kPitChannel0Mode3 = 0x36;  // channel 0, low then high byte, square wave, binary
constexpr uint16_t kSystemDivisor = 0;       // taken as 65536: the system's 18.2 Hz

constexpr uint16_t kInitialTickRate = 50;
constexpr uint16_t kChainInterval = 55;         // the system clock still gets about 18.18 Hz
constexpr uint16_t kPhaseBeforeFirstTick = 20;  // above 5: no voice phase before the first tick
constexpr uint16_t kRampDownPhase = 4;
constexpr uint16_t kUpdatePhase = 5;

void ProgramTimer(uint16_t divisor) {
  pc::PortWrite8(platform::kPitCommandPort, kPitChannel0Mode3);
  pc::PortWrite8(platform::kPitChannel0Port, static_cast<uint8_t>(divisor));
  pc::PortWrite8(platform::kPitChannel0Port, static_cast<uint8_t>(divisor >> 8));
}

}  // namespace

void InstallTimerHandler() {
  pc::DisableInterrupts();
  ChainCountdown = kChainInterval;
  for (int k = 0; k < PlayedChannels(); ++k) {
    Channels[k].Frequency = 0;
    Channels[k].Volume = 0;
  }
  PreviousTimerVector = pc::GetInterruptVector(platform::kTimerVector);
  pc::SetInterruptVector(platform::kTimerVector, &TimerInterrupt);
  ProgramTimer(kPlayerTimerDivisor);
  SetTickRate(kInitialTickRate);
  TempoAccumulator = 0;
  SubTickPhase = kPhaseBeforeFirstTick;
  MillisecondCounter = 0;
  pc::EnableInterrupts();
}

void RemoveTimerHandler() {
  pc::DisableInterrupts();
  ProgramTimer(kSystemDivisor);
  pc::SetInterruptVector(platform::kTimerVector, PreviousTimerVector);
  pc::EnableInterrupts();
  // The timer is the system's again before any voice is touched.
  SilenceVoices();
}

void ResetSongPosition() {
  SongPosition.RowCounter = 64;
  SongPosition.OrderCounter = 0;
  SongPosition.Speed = 6;
  SongPosition.TickCountdown = 1;
  // A break read in the previous song would otherwise start the new one at its row.
  SongPosition.BreakRow = 0;
}

void SetTickRate(uint16_t q) { TempoIncrement = TempoIncrementOfTickRate(q); }

void TimerInterrupt() {
  // Acknowledge at once; the rest of the handler may be interrupted by other sources.
  pc::PortWrite8(platform::kPicCommandPort, platform::kPicEndOfInterrupt);
  pc::EnableInterrupts();

  ++MillisecondCounter;
  ++SubTickPhase;
  const uint32_t before = TempoAccumulator;
  TempoAccumulator += TempoIncrement;
  if (TempoAccumulator < before) {  // carried out of bit 31: a tick
    SubTickPhase = 0;
    if (--SongPosition.TickCountdown == 0) {
      ProcessRow();
    } else {
      ProcessEffectTick();
    }
  } else if (SubTickPhase == kRampDownPhase) {
    RampDownVoices();
  } else if (SubTickPhase == kUpdatePhase) {
    UpdateVoices();
  }

  if (--ChainCountdown == 0) {
    ChainCountdown = kChainInterval;
    // The previous handler runs as if it had taken the interrupt (it sends its own end of interrupt).
    if (PreviousTimerVector != nullptr) PreviousTimerVector();
  }
}
