// Every global of the demo sequencer, beside the one reset that covers them.
#include "demo/demo_state.h"

#include "demo/scenes/picture_show.h"
#include "demo/scenes/sync.h"
#include "demo/scenes/tunnel.h"

PositionPoll LastPositionPoll;
PictureShowState PictureShow;
TunnelState Tunnel;

void ResetDemo() {
  LastPositionPoll = PositionPoll{};
  PictureShow = PictureShowState{};
  Tunnel = TunnelState{};
}
