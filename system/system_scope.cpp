/*
 * Puts the subsystems into their program-start state on entering and leaving a scope; the
 * destructor body runs before machine_scope_ is destroyed, so both resets happen with the scope's
 * machine still current.
 */
#include "system/system_scope.h"

#include "demo/demo_state.h"
#include "gfx/graphics_state.h"
#include "player/player.h"

void ResetSystemState() {
  ResetGraphics();
  ResetPlayer();
  ResetDemo();
}

void SilenceAfterStop(platform::Machine& machine) {
  machine.SetHostTurn(nullptr);
  machine.Vga().SetComposing(false);
  machine.SetTimeLimit(platform::kNever);
  StopMusic();
  ResetGus();
}

SystemScope::SystemScope(platform::Machine& machine) : machine_scope_(machine) { ResetSystemState(); }

SystemScope::~SystemScope() { ResetSystemState(); }
