#pragma once
// The live window: the machine's frames at 4:3 (graphics and text alike),
// scaled nearest-neighbour and letterboxed.

#include <string>

#include "platform/frame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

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
  // Shows a frame at once.
  void Show(const platform::Frame& frame);
  void Close();

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* graphics_texture_ = nullptr;
  SDL_Texture* text_texture_ = nullptr;
  bool video_initialised_ = false;
  int scale_ = 0;
};

}  // namespace host
