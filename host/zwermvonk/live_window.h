#pragma once
// The live window: the machine's frames at 4:3 (graphics and text alike),
// scaled nearest-neighbour and letterboxed. Used from one thread only, the
// one that opened it (SDL's video thread).
//
// Frames go into streaming textures in the renderer's own pixel format,
// written in place, so SDL converts nothing. Presents wait for the display's
// vertical blank where the renderer offers that. A renderer that draws in
// software on the processor anyway (Mesa's llvmpipe, softpipe or swrast) is
// set aside for SDL's software renderer on the window's own framebuffer,
// which does the same scaling for a fraction of the cost.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/frame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_PixelFormat;

namespace host {

struct WindowSettings {
  bool fullscreen = false;
  int scale = 3;  // the window starts at 320 x scale by 240 x scale
};

class LiveWindow {
 public:
  LiveWindow() = default;
  ~LiveWindow();
  LiveWindow(const LiveWindow&) = delete;
  LiveWindow& operator=(const LiveWindow&) = delete;

  // Opens the window; returns why it could not (no display), empty on success.
  std::string Open(const WindowSettings& settings);
  bool IsOpen() const { return window_ != nullptr; }
  // The scale the window opened at: the one asked for, or less where the
  // display's usable area is smaller.
  int Scale() const { return scale_; }

  // Shows the frame: into its texture, then drawn and presented.
  void Present(const platform::Frame& frame);
  // Draws and presents the last frame again (the window was exposed, resized
  // or changed to or from full screen).
  void Redraw();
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
  void Draw();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* graphics_texture_ = nullptr;
  SDL_Texture* text_texture_ = nullptr;
  SDL_Texture* shown_texture_ = nullptr;       // the one holding the last frame presented
  SDL_PixelFormat* texture_format_ = nullptr;  // nullptr: RGB24, converted by SDL
  bool video_initialised_ = false;
  int scale_ = 0;
};

}  // namespace host
