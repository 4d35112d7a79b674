/*
 * Runs the program from start-up to exit, loading the music and pictures in text mode so that a
 * load failure can still print its reason. Only then does mode 13h go on and RunScenes play the
 * scenes, which pace themselves by the song that the opening scene starts. After the last one the
 * music stops and text mode returns for the credits.
 */
#include "demo/main_flow.h"

#include <string>

#include "demo/data_files.h"
#include "demo/fatal_error.h"
#include "demo/picture_library.h"
#include "demo/scenes/opening.h"
#include "demo/scenes/picture_show.h"
#include "demo/scenes/tunnel.h"
#include "demo/scenes/zooms.h"
#include "gfx/screen.h"
#include "gfx/sine_tables.h"
#include "platform/pc.h"
#include "player/detect_gus.h"
#include "player/entry_points.h"
#include "player/player.h"

namespace {

void WriteCredits() {
  // Two spaces and 76 characters make 78 columns, which fits an 80-column text line without
  // wrapping.
  const std::string rule = "  " + std::string(76, '\xCD');
  const std::string indent(15, ' ');
  pc::ConsoleWriteLine("");
  pc::ConsoleWriteLine("");
  pc::ConsoleWriteLine(rule);
  pc::ConsoleWriteLine(indent + "Quillworks");
  pc::ConsoleWriteLine(rule);
  pc::ConsoleWriteLine(indent + "Code:  Xarvo");
  pc::ConsoleWriteLine(indent + "GFX:   Pelmi, Dostra and Xarvo");
  pc::ConsoleWriteLine(indent + "Music: Wendlo");
  pc::ConsoleWriteLine("");
  pc::ConsoleWriteLine(indent + "Released at VORTAKLUB '97");
}

// Without a module the opening scene would wait for ever for a song position
// that never comes, so the demo says why and stops before the screen changes.
void EndUnlessModuleLoaded() {
  if (ModuleLoaded) return;
  pc::ReportError(std::string(kModuleFileName) + ": the music could not be loaded (load result " +
                  std::to_string(static_cast<int>(GetLoadError())) + ")");
  pc::Exit(kExitModuleNotLoaded);
}
}  // namespace

void RunScenes() {
  OpeningScene();
  PictureShowScene();
  // The palettes of these slots stay in place. ZoomScene runs the same loop again, which then
  // finds no pixels and does nothing.
  for (uint8_t slot = 1; slot <= 6; ++slot) FreePicture(slot);
  ZoomScene();
  TunnelScene();
}

int RunZwermvonk() {
  DetectGus();

  pc::ConsoleWriteLine("Zwermvonk by Quillworks");
  pc::ConsoleWriteLine("");
  pc::ConsoleWrite("Resetting Gus...");
  ResetGus();
  pc::ConsoleWriteLine("Ok");
  pc::ConsoleWrite("Loading music...");
  LoadModule(kModuleFileName, 0);
  pc::ConsoleWriteLine("Done");
  EndUnlessModuleLoaded();
  pc::ConsoleWrite("Loading graphics.");
  LoadPictureLibrary(kPictureLibraryFileName);
  pc::ConsoleWriteLine("Ready");
  pc::ConsoleWrite("Running...");
  BuildSineTable(CircleSine, 127);
  pc::DosDelay(100);
  SetVideoMode(0x13);
  pc::DosDelay(200);

  RunScenes();

  StopMusic();
  // Text mode has to be back before WriteCredits, whose lines go to the console.
  SetVideoMode(0x03);
  ResetGus();
  WriteCredits();
  return 0;
}
