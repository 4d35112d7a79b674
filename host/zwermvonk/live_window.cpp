/*
 * Opens an SDL window with one streaming texture for graphics frames and one for text frames, and
 * draws each frame letterboxed on black. Open builds subsystem, window, renderer and textures in
 * that order, and Close takes them down in reverse. A failure once the subsystem is up goes
 * through Close, so a partial start leaves nothing behind.
 */
#include "host/zwermvonk/live_window.h"

#include <SDL.h>

#include <string_view>

#include "host/common/quiet_stderr.h"
#include "host/zwermvonk/live_geometry.h"

namespace host {

LiveWindow::~LiveWindow() { Close(); }

std::string LiveWindow::Open(const WindowSettings& settings) {
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
  video_initialised_ = true;
  // With no display to reach, SDL falls back to an invisible offscreen window;
  // unless that driver was asked for by name, there is no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::string_view(driver) == "offscreen" &&
      SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    Close();
    return "SDL found only its offscreen driver";
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Never larger than the display's usable area, or its title bar may be out of reach.
  SDL_Rect usable{};
  scale_ = settings.scale;
  // When the usable area cannot be read, the scale asked for stands.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale_ = FittingScale(settings.scale, usable.w, usable.h);
  const int width = kUnscaledWindowWidth * scale_;
  const int height = kUnscaledWindowHeight * scale_;
  window_ =
      SDL_CreateWindow("Zwermvonk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  // No vsync: presenting must never hold the machine back; the pacer alone sleeps.
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    graphics_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                          platform::kScreenWidth, platform::kScreenHeight);
    text_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                      platform::kTextFrameWidth, platform::kTextFrameHeight);
  }
  // One test covers the steps above: without a window there is no renderer, and without a renderer
  // both textures stay null.
  if (graphics_texture_ == nullptr || text_texture_ == nullptr) {
    // Copied before Close, whose own SDL calls could replace the message.
    std::string error = SDL_GetError();
    Close();
    return error;
  }
  SDL_SetTextureScaleMode(graphics_texture_, SDL_ScaleModeNearest);
  SDL_SetTextureScaleMode(text_texture_, SDL_ScaleModeNearest);
  return {};
}

void LiveWindow::Show(const platform::Frame& frame) {
  if (renderer_ == nullptr) return;
  SDL_Texture* texture = frame.graphics ? graphics_texture_ : text_texture_;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // The null rectangle replaces the whole texture, so the frame must have that texture's size, its
  // rows packed at three bytes a pixel (320 pixels make 960 bytes).
  SDL_UpdateTexture(texture, nullptr, frame.rgb.data(), frame.width * 3);
  int output_width = 0;
  int output_height = 0;
  // Asked anew for each frame, in pixels: the window can be resized, and on a high-DPI display its
  // own units may be coarser. An output of 1920x1080 gives a 1440x1080 picture at x 240.
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  const ViewRect view = LetterboxRect(output_width, output_height);
  const SDL_Rect target{view.x, view.y, view.width, view.height};
  SDL_RenderCopy(renderer_, texture, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

// Can be called at any stage and again by the destructor, because each handle is tested and then
// cleared. Textures go before the renderer, which would otherwise free them itself and leave these
// pointers dangling.
void LiveWindow::Close() {
  if (graphics_texture_ != nullptr) SDL_DestroyTexture(graphics_texture_);
  if (text_texture_ != nullptr) SDL_DestroyTexture(text_texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  graphics_texture_ = nullptr;
  text_texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  // SDL counts subsystem starts, so this quit is made only to match a start that succeeded.
  if (video_initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_initialised_ = false;
}

}  // namespace host
