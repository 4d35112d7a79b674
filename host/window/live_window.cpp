/*
 * Opens an SDL window and draws frames into it by one of two paths. An accelerated renderer is
 * tried first; if there is none, or it is OpenGL drawn in software, a painter writes to the
 * window's own surface, and SDL's software renderer is the last resort. On the renderer's path a
 * frame is uploaded to the texture of its mode, stretched in width into a second texture, and then
 * stretched in height onto the window between black bars. Open must succeed before anything can be
 * shown, and Close undoes whatever part of it was done.
 */
#include "host/window/live_window.h"

#include <SDL.h>

#include <cstring>
#include <string_view>

#include "host/sdl/quiet_stderr.h"
#include "host/window/live_geometry.h"
#include "host/window/surface_painter.h"

namespace host {
namespace {

constexpr int kDefaultRefreshHz = 60;
constexpr const char* kTitle = "Zwermvonk";
constexpr const char* kPausedTitle = "Zwermvonk (paused)";
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, for glGetString
// The window test sets this variable (to any value) so that the renderer's
// path is taken on Mesa's software OpenGL too, the only GL its X server has:
// its pictures are then held to the surface painter's. Nothing else sets it.
constexpr const char* kTestRendererVariable = "ZWERMVONK_TEST_RENDERER";

// Whether the renderer is OpenGL drawn by one of Mesa's software rasterizers.
bool DrawsGlInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // Comparing six characters also catches SDL's "opengles" renderers. A renderer of another kind
  // is never asked for a GL name.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  // Without a name nothing shows that the drawing is done in software, so the renderer is kept.
  if (name == nullptr) return false;
  const std::string_view gl_renderer(reinterpret_cast<const char*>(name));
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
    if (gl_renderer.find(software) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

LiveWindow::LiveWindow() = default;
LiveWindow::~LiveWindow() { Close(); }

std::string LiveWindow::Open(const WindowSettings& settings) {
  // Lives until Open returns, so it covers every step below, failed ones included.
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
  scaling_ = settings.scaling;
  // If the usable area cannot be read, the scale stays as asked. With a usable area of 1920 x
  // 1040, a scale of 5 becomes 4: 1920 / 320 is 6, but 1040 / 240 is 4.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale_ = FittingScale(settings.scale, usable.w, usable.h);
  const int width = kUnscaledWindowWidth * scale_;
  const int height = kUnscaledWindowHeight * scale_;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  // Textures are needed only with a renderer; CreateRenderer can also succeed with renderer_ null,
  // when the surface painter has taken over.
  if (window_ == nullptr || !CreateRenderer() || (renderer_ != nullptr && !CreateTextures())) {
    // Copied before Close, whose own SDL calls could change the message.
    std::string error = SDL_GetError();
    Close();
    return error;
  }
  return {};
}

// Leaves exactly one of renderer_ and surface_painter_ set on success, and Present chooses its
// path by that.
bool LiveWindow::CreateRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ != nullptr &&
      (SDL_getenv(kTestRendererVariable) != nullptr || !DrawsGlInSoftware(renderer_))) {
    return true;
  }
  // The renderer must go before the painter starts, because SDL does not allow a window's surface
  // and a renderer on the same window.
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  // The window's own framebuffer, not one kept in a GL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  surface_painter_ = std::make_unique<SurfacePainter>(window_, scaling_);
  if (surface_painter_->Usable()) return true;
  // Dropped for the same reason before a renderer is made again; it also keeps Present from
  // choosing the painter.
  surface_painter_.reset();
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  return renderer_ != nullptr;
}

bool LiveWindow::CreateTextures() {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return false;
  // The software renderer copies fastest into the window's own format; others list theirs first.
  Uint32 format = info.num_texture_formats > 0 ? info.texture_formats[0] : Uint32{SDL_PIXELFORMAT_UNKNOWN};
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) format = SDL_GetWindowPixelFormat(window_);
  // PackRow writes whole 32-bit pixels, so only packed formats that SDL counts as 32 bits qualify.
  // The FOURCC test is needed because the bit count read from such a code means nothing. For the
  // rest texture_format_ stays null, and the textures take RGB24, the layout of the frame's own
  // bytes.
  if (SDL_BITSPERPIXEL(format) == 32 && !SDL_ISPIXELFORMAT_INDEXED(format) &&
      !SDL_ISPIXELFORMAT_FOURCC(format)) {
    texture_format_ = SDL_AllocFormat(format);
  }
  const Uint32 texture_format = texture_format_ != nullptr ? format : Uint32{SDL_PIXELFORMAT_RGB24};
  // One texture for each frame size, so a change between graphics and text mode needs no new
  // texture.
  graphics_texture_ = SDL_CreateTexture(renderer_, texture_format, SDL_TEXTUREACCESS_STREAMING,
                                        platform::kScreenWidth, platform::kScreenHeight);
  text_texture_ = SDL_CreateTexture(renderer_, texture_format, SDL_TEXTUREACCESS_STREAMING,
                                    platform::kTextFrameWidth, platform::kTextFrameHeight);
  if (graphics_texture_ == nullptr || text_texture_ == nullptr) return false;
  for (SDL_Texture* texture : {graphics_texture_, text_texture_}) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  }
  return true;
}

void LiveWindow::Upload(SDL_Texture* texture, const platform::Frame& frame) {
  if (texture_format_ == nullptr) {
    // The last argument is the length of a source row in bytes: 320 pixels make 960.
    SDL_UpdateTexture(texture, nullptr, frame.rgb.data(), frame.width * 3);
    return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  const PixelLayout layout = LayoutOf(*texture_format_);
  for (int y = 0; y < frame.height; ++y) {
    // Source rows lie tightly packed at 3 bytes a pixel, but the texture's rows start pitch bytes
    // apart, which may be more than the pixels fill.
    PackRow(&frame.rgb[static_cast<size_t>(y) * frame.width * 3], frame.width, layout,
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch));
  }
  SDL_UnlockTexture(texture);
}

// Only the painter uses showing, the frame already on screen, or null when that cannot be relied
// on. The renderer's path draws the whole picture each time.
void LiveWindow::Present(const platform::Frame& frame, const platform::Frame* showing) {
  if (surface_painter_) {
    surface_painter_->Paint(frame, showing);
    return;
  }
  if (renderer_ == nullptr) return;
  SDL_Texture* texture = frame.graphics ? graphics_texture_ : text_texture_;
  Upload(texture, frame);
  Draw(texture, frame);
}

// First of two passes: stretches the frame to the view's width but keeps its own number of rows,
// so a 320 x 200 frame in a view 1440 wide gives a 1440 x 200 texture. DrawRows does the height
// later. On false, Draw falls back to a plain copy.
bool LiveWindow::DrawColumns(SDL_Texture* texture, const platform::Frame& frame, const ViewRect& view) {
  if (!SDL_RenderTargetSupported(renderer_)) return false;
  // The texture has the size of one fit, so it is dropped when Fit returns true and made anew
  // below. Otherwise it is used again for the next frame.
  if (sharp_mesh_.Fit(frame.width, frame.height, view) && columns_texture_ != nullptr) {
    SDL_DestroyTexture(columns_texture_);
    columns_texture_ = nullptr;
  }
  if (columns_texture_ == nullptr) {
    columns_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         view.width, frame.height);
    if (columns_texture_ == nullptr) return false;
    SDL_SetTextureScaleMode(columns_texture_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(columns_texture_, SDL_BLENDMODE_NONE);
  }
  if (SDL_SetRenderTarget(renderer_, columns_texture_) != 0) return false;
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  sharp_mesh_.DrawColumns(renderer_, texture);
  // The window must be the target again before Draw goes on with the bars and the second pass.
  return SDL_SetRenderTarget(renderer_, nullptr) == 0;
}

void LiveWindow::Draw(SDL_Texture* texture, const platform::Frame& frame) {
  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  const ViewRect view = PictureRect(output_width, output_height, frame.width, frame.height, scaling_);
  if (view.width == 0 || view.height == 0) return;
  // Comes before the bars, since it switches the render target away from the window and back.
  const bool sharp = DrawColumns(texture, frame, view);
  // Only the bars need black: the picture covers the rest.
  const SDL_Rect bars[] = {
      {0, 0, output_width, view.y},
      {0, view.y + view.height, output_width, output_height - view.y - view.height},
      {0, view.y, view.x, view.height},
      {view.x + view.width, view.y, output_width - view.x - view.width, view.height},
  };
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  for (const SDL_Rect& bar : bars) {
    // Bars without area are skipped. In a 1920 x 1080 output the 4:3 view is 1440 wide at x = 240,
    // which leaves a bar of 240 on the left and on the right and none above or below.
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
  }
  if (sharp) {
    sharp_mesh_.DrawRows(renderer_, columns_texture_);
  } else {
    // A renderer that cannot draw into a texture: whole pixels, unevenly where the size asks for it.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    const SDL_Rect target{view.x, view.y, view.width, view.height};
    SDL_RenderCopy(renderer_, texture, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
}

void LiveWindow::ShowPaused(bool paused) {
  // LiveView::Run calls this on every pass of its loop; the title is set only when the state
  // changes.
  if (window_ == nullptr || paused == shows_paused_) return;
  SDL_SetWindowTitle(window_, paused ? kPausedTitle : kTitle);
  shows_paused_ = paused;
}

void LiveWindow::ToggleFullscreen() {
  if (window_ == nullptr) return;
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool LiveWindow::Visible() const {
  return window_ != nullptr &&
         (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

std::chrono::nanoseconds LiveWindow::RefreshPeriod() const {
  SDL_DisplayMode mode{};
  int hz = kDefaultRefreshHz;
  // SDL gives a refresh rate of 0 when it does not know it, so the default stays and the division
  // below never meets a zero.
  if (window_ != nullptr && SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
      mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  return std::chrono::nanoseconds(1'000'000'000 / hz);
}

// Works on a window that is open, half open or already closed, as Open calls it on failure and the
// destructor calls it again. The order matters: the painter and the textures go before the
// renderer, and the renderer before the window they were made for.
void LiveWindow::Close() {
  surface_painter_.reset();
  if (graphics_texture_ != nullptr) SDL_DestroyTexture(graphics_texture_);
  if (text_texture_ != nullptr) SDL_DestroyTexture(text_texture_);
  if (columns_texture_ != nullptr) SDL_DestroyTexture(columns_texture_);
  if (texture_format_ != nullptr) SDL_FreeFormat(texture_format_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  graphics_texture_ = nullptr;
  text_texture_ = nullptr;
  columns_texture_ = nullptr;
  // Forgets the old fit, so that it is not taken for one of a later window.
  sharp_mesh_ = {};
  texture_format_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  // SDL counts the starts of a subsystem, so this is done once for each successful start in Open.
  if (video_initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_initialised_ = false;
  shows_paused_ = false;
}

}  // namespace host
