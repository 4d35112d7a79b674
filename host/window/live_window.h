#pragma once
// The live window: the machine's frames at 4:3 (graphics and text alike),
// scaled sharply (or by whole multiples) and letterboxed. Used from one thread
// only, the one that opened it (SDL's video thread).
//
// With a GPU, frames go into streaming textures in the renderer's own pixel
// format, written in place, so SDL converts nothing, are scaled in two passes
// of the renderer's filtering (SharpMesh), and presents wait for the
// display's vertical blank where the renderer offers that. Where drawing
// happens on the processor anyway (no accelerated renderer, or OpenGL drawn
// by Mesa's llvmpipe, softpipe or swrast), frames are scaled straight into
// the window's own surface instead (SurfacePainter), for a fraction of the
// cost.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "host/window/live_geometry.h"
#include "host/window/sharp_mesh.h"
#include "platform/frame.h"

namespace host {

class SurfacePainter;

struct WindowSettings {
  bool fullscreen = false;
  int scale = 3;  // the window starts at 320 x scale by 240 x scale
  Scaling scaling = Scaling::kSharp;
};

class LiveWindow {
 public:
  LiveWindow();
  ~LiveWindow();
  LiveWindow(const LiveWindow&) = delete;
  LiveWindow& operator=(const LiveWindow&) = delete;

  // Opens the window; returns why it could not (no display), empty on success.
  std::string Open(const WindowSettings& settings);
  bool IsOpen() const { return window_ != nullptr; }
  // The scale the window opened at: the one asked for, or less where the
  // display's usable area is smaller.
  int Scale() const { return scale_; }

  // Shows the frame, scaled into its 4:3 place. showing is the frame the
  // window holds now, when it is sure to be whole there: only what differs
  // from it is drawn where that saves work.
  void Present(const platform::Frame& frame, const platform::Frame* showing);
  // The title says whether the run is paused: "Zwermvonk (paused)" or "Zwermvonk".
  void ShowPaused(bool paused);
  void ToggleFullscreen();
  // Shown and not minimised: worth drawing into.
  bool Visible() const;
  // One refresh of the display the window is on (60 Hz when it does not say).
  std::chrono::nanoseconds RefreshPeriod() const;
  void Close();

 private:
  bool CreateRenderer();
  bool CreateTextures();
  void Upload(SDL_Texture* texture, const platform::Frame& frame);
  void Draw(SDL_Texture* texture, const platform::Frame& frame);
  // The pass across the columns into columns_texture_, made for this frame size and view; false when the
  // renderer cannot draw into a texture.
  bool DrawColumns(SDL_Texture* texture, const platform::Frame& frame, const ViewRect& view);
  SharpMesh sharp_mesh_;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* graphics_texture_ = nullptr;
  SDL_Texture* text_texture_ = nullptr;
  SDL_PixelFormat* texture_format_ = nullptr;  // nullptr: RGB24, converted by SDL
  SDL_Texture* columns_texture_ = nullptr;     // the frame at the picture's width, its own height
  Scaling scaling_ = Scaling::kSharp;
  std::unique_ptr<SurfacePainter> surface_painter_;  // instead of the renderer, when drawing in software
  bool video_initialised_ = false;
  int scale_ = 0;
  bool shows_paused_ = false;
};

}  // namespace host
