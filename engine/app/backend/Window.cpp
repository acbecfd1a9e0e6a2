/*
 * Opens an SDL window with an OpenGL context, feeds its events to the engine and draws its frames.
 * PumpEvents passes events to Handle, which offers them first to a focused text field, then to the
 * interface's pointers or the game's input. Draw renders the scene, then the interface and
 * overlays over it, and writes the screenshots asked for; Present shows the result, so it comes
 * after Draw. The pause flags, the mouse position and the queued captures live in Impl, which also
 * releases everything in its destructor.
 */
#include "engine/app/backend/Window.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/input/backend/SdlInput.h"
#include "engine/render/Presentation.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/backend/Gl.h"
#include "engine/render/backend/InterfacePass.h"
#include "engine/render/backend/SceneContent.h"
#include "engine/render/backend/SceneRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Platform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/backend/PointerRouter.h"
#include "engine/ui/backend/UiLayout.h"
#include "engine/ui/backend/UiRenderer.h"

namespace engine::app_backend {

using render_backend::RenderStats;
using render_backend::SceneContent;
using render_backend::SceneRenderer;
namespace {

constexpr long kMultisampledPixels = 1920L * 1080L;

// One kind of context for Open to try; zero samples means no multisampling.
struct ContextChoice {
  bool gles;
  int major, minor, samples;
};

// The F12 picture's name: the date and time, and a number when several fall in one second.
std::string ScreenshotName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // Kept between calls to tell pictures of one second apart: the first has no number, the second
  // ends in -1, the third in -2. Without it they would share one file name.
  static std::string last;
  static int repeat = 0;
  repeat = last == stamp ? repeat + 1 : 0;
  last = stamp;
  return std::string("kestrova-") + stamp + (repeat > 0 ? "-" + std::to_string(repeat) : "") + ".png";
}

}  // namespace

struct GameWindow::Impl {
  Engine& engine;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool gles = false;
  bool vsync = false;
  std::unique_ptr<SceneRenderer> scene;
  std::unique_ptr<ui_backend::UiRenderer> ui;
  std::unique_ptr<render_backend::InterfacePass> interfacePass;
  input_backend::SdlInput input;
  ui_backend::PointerRouter pointers;
  SceneContent content;
  FrameReport report;
  // Pictures asked for since the last Draw, which writes them once there is a frame to read.
  std::vector<std::filesystem::path> captures;
  std::optional<Vec2> mouse;  // canvas units, while the mouse is over the window
  bool covered = false;       // an overlay covers the screen
  bool focused = true, minimized = false, background = false, paused = false;
  bool quit = false;

  explicit Impl(Engine& e) : engine(e) {}
  // Also runs on a half-opened window, because Open drops the Impl when a step fails; that is why
  // the window and context are tested for null. The screenshot writer holds a raw pointer to this
  // object, so it is taken out first.
  ~Impl() {
    ScreenCapture::SetWriter({});
    platform::SetLinkHandler({});
    input.CloseControllers();
    // Everything that holds GL objects goes while the context and the GL library are still
    // there: SDL may unload the library when the video subsystem quits.
    interfacePass.reset();
    ui.reset();
    scene.reset();
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
  }

  Vec2 Drawable() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  // The interface's canvas for the window as it is now, clear of the overlays' strips.
  ui_backend::Canvas CanvasNow() const {
    return ui_backend::ClearOfOverlays(ui_backend::Canvas::ForScreen(Drawable()), engine.overlays());
  }
  // Window coordinates (what mouse events carry) to drawable pixels.
  Vec2 ToPixels(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const Vec2 d = Drawable();
    // On a high-density display the two sizes differ: with an 800x600 window and a 1600x1200
    // drawable, the mouse at (100, 50) is pixel (200, 100). The max keeps a window of zero size
    // from dividing by zero.
    return {x * d.x / static_cast<float>(std::max(ww, 1)), y * d.y / static_cast<float>(std::max(wh, 1))};
  }

  void UpdatePause() {
    // The three flags can overlap, so the app resumes only when none is left. Minimizing may bring
    // both a lost focus and a minimize event; the first pauses and the second changes nothing, so
    // the game is told once.
    const bool now = !focused || minimized || background;
    if (now == paused) return;
    paused = now;
    log::Info("window: app {}", paused ? "paused" : "resumed");
    // Held keys and pointers are let go before the game hears of the pause, as their releases may
    // go to another window and leave a control stuck.
    if (paused) {
      engine.input().ReleaseAll();
      pointers.CancelAll();
    }
    engine.SendApplicationPause(paused);
  }

  // The common path of mouse, fingers and injected pointers. It takes drawable pixels, and SDL's
  // mouse event types stand for down, up and move whatever the device; `id` keeps simultaneous
  // pointers apart.
  void Pointer(Uint32 type, int64_t id, const Vec2& pixels) {
    const ui_backend::Canvas canvas = CanvasNow();
    const Vec2 at = canvas.FromScreen(pixels);
    if (ScreenOverlay* cover = engine.overlays().Covering()) {
      // An overlay covers everything (an advertisement): only it answers.
      if (type == SDL_MOUSEBUTTONDOWN) cover->PressOverlay(at, canvas.size);
      // Releases and moves are dropped too; PumpEvents cancels the pointers still held when an
      // overlay comes up.
      return;
    }
    // Every event sees the interface as the previous one left it.
    const auto nodes = ui_backend::LayoutInterface(engine.runtime(), canvas);
    if (type == SDL_MOUSEBUTTONDOWN)
      pointers.Down(id, at, nodes);
    else if (type == SDL_MOUSEBUTTONUP)
      pointers.Up(id, at, nodes);
    else
      pointers.Move(id, at, nodes);
  }

  // While a text field has the focus the keyboard types into it: text as the system composes
  // it (accents, an on-screen keyboard), backspace, and return or escape to end the typing.
  // The keys do not reach the game's controls meanwhile.
  bool Typing(const SDL_Event& e) {
    // A true result means the event is used up and Handle stops there; false lets it go its usual
    // way. With no focused field, everything passes.
    InputField* field = InputField::Focused();
    if (field == nullptr) return false;
    if (e.type == SDL_TEXTINPUT) {
      field->Type(e.text.text);
      return true;
    }
    if (e.type == SDL_KEYUP) return true;
    // Mouse, touch and window events still work while typing, so a press elsewhere reaches the
    // interface.
    if (e.type != SDL_KEYDOWN) return false;
    const SDL_Keycode k = e.key.keysym.sym;
    // Full screen and screenshots stay available while typing; Handle acts on these two keys.
    if (k == SDLK_F11 || k == SDLK_F12) return false;
    if (k == SDLK_BACKSPACE) field->Backspace();
    // SDLK_AC_BACK is the back button on Android.
    if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE || k == SDLK_AC_BACK) field->Blur();
    return true;
  }
  // Opens the system's text input (the screen keyboard on a phone) exactly while a field types.
  void FollowTextFocus() {
    const bool want = InputField::Focused() != nullptr;
    // Compares with SDL's own state and calls it only on a change, so this can run after every
    // event.
    if (want == (SDL_IsTextInputActive() == SDL_TRUE)) return;
    if (want)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }

  // A case that returns is finished with its event. One that breaks out of the outer switch, such
  // as a key press, and any type not listed go on to the engine's input at the end.
  void Handle(const SDL_Event& e) {
    if (Typing(e)) return;
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        return;
      case SDL_APP_WILLENTERBACKGROUND:
        background = true;
        UpdatePause();
        return;
      case SDL_APP_DIDENTERFOREGROUND:
        background = false;
        UpdatePause();
        return;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            quit = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          // A hidden window counts as minimized: it pauses the app and makes asleep() true.
          case SDL_WINDOWEVENT_HIDDEN:
            minimized = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            minimized = false;
            break;
          case SDL_WINDOWEVENT_LEAVE:
            // With no position, Draw passes no mouse to the interface and the wheel does nothing
            // until the mouse is seen again.
            mouse.reset();
            break;
          default:
            break;
        }
        UpdatePause();
        return;
      case SDL_KEYDOWN:
        // A held key sends repeats, which would flip full screen back and forth and take a picture
        // for each one.
        if (e.key.repeat == 0) {
          const SDL_Keycode k = e.key.keysym.sym;
          if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))
            SetFullscreen(!Fullscreen());
          if (k == SDLK_F12) ScreenCapture::CaptureScreenshot(ScreenshotName());
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also reports touches as mouse events, and taking both would press twice. Buttons
        // other than the left end here as well and do not reach the engine's input.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
          return;  // fingers come as fingers
        mouse =
            CanvasNow().FromScreen(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        Pointer(e.type, ui_backend::PointerRouter::kMouse,
                ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        return;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        mouse =
            CanvasNow().FromScreen(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        // A mouse that is not pressing only updates its position; Pointer lays out the whole
        // interface for each event, which plain movement does not need.
        if (pointers.Holds(ui_backend::PointerRouter::kMouse))
          Pointer(e.type, ui_backend::PointerRouter::kMouse,
                  ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        return;
      case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID || !mouse || engine.overlays().Covering() != nullptr) return;
        {
          // With flipped ("natural") scrolling SDL reverses the sign, so it is turned back: a
          // flipped -1 counts as +1.
          const float notches =
              static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
          pointers.Wheel(*mouse, notches, ui_backend::LayoutInterface(engine.runtime(), CanvasNow()));
        }
        return;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // A touch replaces the mouse, so nothing stays marked under its old position.
        mouse.reset();
        const Vec2 d = Drawable();
        const Uint32 type = e.type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN
                            : e.type == SDL_FINGERUP ? SDL_MOUSEBUTTONUP
                                                     : SDL_MOUSEMOTION;
        // As with the mouse, a finger that holds nothing is not worth a layout.
        if (type == SDL_MOUSEMOTION && !pointers.Holds(e.tfinger.fingerId)) return;
        // SDL gives finger positions as fractions of the window: 0.5 across a drawable 1600 pixels
        // wide is pixel 800.
        Pointer(type, e.tfinger.fingerId, {e.tfinger.x * d.x, e.tfinger.y * d.y});
        return;
      }
      default:
        break;
    }
    input.Handle(e, engine.input());
  }

  // This constant includes the bit of SDL_WINDOW_FULLSCREEN, so the test holds for either kind of
  // full screen.
  bool Fullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
  void SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      log::Warning("window: cannot switch full screen: {}", SDL_GetError());
  }

  // Reads back the frame just drawn, so it needs the context current and must run after Draw and
  // before the buffers are swapped. On failure it returns false with the reason in `error`.
  bool WritePng(const std::filesystem::path& file, std::string& error) {
    const Vec2 size = Drawable();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) {
      error = "the window has no picture";
      return false;
    }
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom up; the file's top down, without alpha.
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    // In a picture 720 rows high, file row 0 comes from GL row 719 and file row 719 from GL row 0.
    // Pixels step by 3 bytes in the target and 4 in the source, which leaves the alpha out.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3 +
              static_cast<size_t>(c)] =
              rgba[(static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 +
                   static_cast<size_t>(c)];
    if (stbi_write_png(file.string().c_str(), w, h, 3, rgb.data(), w * 3) == 0) {
      error = "cannot write " + file.string();
      return false;
    }
    return true;
  }
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, as unique_ptr needs in order to delete it.
GameWindow::~GameWindow() = default;

// Returns null with the reason in `error` when there is no display, no usable context, a missing
// GL function or a renderer that cannot be made. The steps build on each other: window, context,
// GL functions, then the objects that use them.
std::unique_ptr<GameWindow> GameWindow::Open(Engine& engine, const WindowOptions& options,
                                             std::string& error) {
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // Keeps a full-screen window up when the focus goes to another window, for example on a second
  // monitor.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Mesa's drivers run the GL's own work (for its software renderer, every vertex and
  // triangle) on a thread of their own when asked, so the game's thread only queues the
  // calls, as it does with a phone's GPU. The renderer asks the GL nothing back in a frame,
  // which would make the queue wait. A value already set (mesa_glthread=false) is kept.
  setenv("mesa_glthread", "true", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>(engine);
  // Controllers are optional: without them the window still opens.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    log::Warning("window: no game controllers: {}", SDL_GetError());

  int samples = options.samples;
  // A negative count leaves the choice to the size: 1280x720 is 921,600 pixels and gets 4 samples,
  // while 2560x1440 is 3,686,400, over the limit, and gets none. Full screen takes the desktop's
  // size, since the requested one is not what will be drawn.
  if (samples < 0) {
    long pixels = static_cast<long>(options.width) * options.height;
    SDL_DisplayMode desktop;
    if (options.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0)
      pixels = static_cast<long>(desktop.w) * desktop.h;
    samples = pixels <= kMultisampledPixels ? 4 : 0;
  }

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Desktop OpenGL 3.3 core first, then OpenGL ES 3.0; with multisampling, then without.
  std::vector<ContextChoice> choices;
  // With 4 samples wanted and ES not forced, the order is 3.3 with 4 samples, 3.3 without, ES 3.0
  // with 4, ES 3.0 without. Forcing ES leaves the last two.
  for (bool es : {false, true}) {
    if (options.gles && !es) continue;
    if (samples > 0) choices.push_back({es, 3, es ? 0 : 3, samples});
    choices.push_back({es, 3, es ? 0 : 3, 0});
  }
  std::string lastError;
  for (const ContextChoice& c : choices) {
    // These attributes are global to SDL and outlive a failed try; without the reset, the
    // forward-compatible flag of a desktop try would carry over to ES. They must be set before the
    // window is created, which is why each try makes a new window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        c.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, c.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, c.minor);
    if (!c.gles) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, c.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, c.samples);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (impl->window == nullptr) {
      lastError = SDL_GetError();
      continue;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (impl->context != nullptr) {
      impl->gles = c.gles;
      // From here on this is the count of the choice that worked, which the log line reports.
      samples = c.samples;
      break;
    }
    lastError = SDL_GetError();
    SDL_DestroyWindow(impl->window);
    impl->window = nullptr;
  }
  if (impl->context == nullptr) {
    error = (options.gles ? "no OpenGL ES 3.0: " : "no OpenGL 3.3 or OpenGL ES 3.0: ") + lastError;
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  std::string missing;
  // The GL functions can be loaded only with a context current, and the renderers below need them.
  if (!gl::Load(missing)) {
    error = "the OpenGL driver lacks " + missing;
    return nullptr;
  }
  // Interval -1 asks for adaptive sync, where a late frame is shown at once instead of waiting for
  // the next refresh; not every driver has it, so plain sync (1) is tried next. If both are
  // refused, vsync stays false.
  impl->vsync = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  log::Info("window: {} on {} ({}), vsync {}, {}x multisampling",
            reinterpret_cast<const char*>(gl::GetString(GL_VERSION)),
            reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)), SDL_GetCurrentVideoDriver(),
            impl->vsync ? "on" : "off", samples);
  // The constructors report failure by throwing, which becomes the `error` text here; dropping
  // `impl` releases whatever was already made.
  try {
    impl->scene = std::make_unique<SceneRenderer>(impl->gles, engine.resources().root());
    impl->ui =
        std::make_unique<ui_backend::UiRenderer>(engine.resources().root() / "fonts" / "DejaVuSans.ttf");
    impl->interfacePass = std::make_unique<render_backend::InterfacePass>(impl->gles);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  impl->input.OpenControllers();
  SDL_StopTextInput();  // opened only while a text field has the focus
  Impl* raw = impl.get();
  // Only queues the path, because the pixels can be read only once a frame is drawn. The raw
  // pointer stays good when `impl` moves into the GameWindow, as the object itself does not move,
  // and ~Impl removes this writer.
  ScreenCapture::SetWriter([raw](const std::filesystem::path& file) { raw->captures.push_back(file); });
  platform::SetLinkHandler([](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) log::Warning("cannot open the link {}: {}", url, SDL_GetError());
  });
  return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

// Returns false once the window has been asked to close.
bool GameWindow::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    impl_->Handle(e);
    // Done after each event, so a press that focuses a field has text input open before the next
    // event is read.
    impl_->FollowTextFocus();
  }
  impl_->FollowTextFocus();  // a field that was hidden or went away lets go of the keyboard
  // An overlay coming up over the screen (an advertisement) takes over: held controls let go.
  const bool covered = impl_->engine.overlays().Covering() != nullptr;
  if (covered && !impl_->covered) impl_->pointers.CancelAll();
  impl_->covered = covered;
  return !impl_->quit;
}

// Narrower than the pause: a window that merely lost the focus is paused but may still be in view,
// so it does not count as asleep.
bool GameWindow::asleep() const {
  return impl_->minimized || impl_->background;
}

// Blocks until an event comes or the time is up, and handles at most that one; the others stay
// queued for PumpEvents.
void GameWindow::WaitForEvents(int milliseconds) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, milliseconds)) impl_->Handle(e);
}

// Draws one frame into the back buffer without showing it. The canvas is worked out once, so the
// scene, the interface and the overlays agree on size and scale even if the window changes later.
void GameWindow::Draw(float unscaledSeconds) {
  Screen::SetSize(impl_->Drawable());
  Impl& w = *impl_;
  const auto start = std::chrono::steady_clock::now();
  const Vec2 size = w.Drawable();
  const ui_backend::Canvas canvas = w.CanvasNow();

  // The interface's frame starts first: a new font atlas gets its texture before anything draws.
  w.ui->BeginFrame(size, unscaledSeconds);
  w.interfacePass->PrepareFonts(w.ui->fonts());
  render_backend::GatherScene(w.engine.runtime(), w.content);
  RenderStats stats;
  w.scene->Render(w.content, size, canvas.scale, stats);

  // Later calls lie over earlier ones: lines from the scene, overlays under the interface, the
  // interface, then overlays over it. They collect in the UI renderer until Finish hands them to
  // the interface pass.
  w.ui->DrawScreenLines(w.scene->screenLines());
  w.ui->DrawOverlays(w.engine.overlays(), ScreenOverlay::Layer::UnderInterface, canvas);
  w.ui->DrawInterface(ui_backend::LayoutInterface(w.engine.runtime(), canvas), canvas, w.mouse);
  w.ui->DrawOverlays(w.engine.overlays(), ScreenOverlay::Layer::OverInterface, canvas);
  const int uiCalls = w.interfacePass->Draw(w.ui->Finish(), w.ui->fonts());

  // Measured before the screenshots, so writing files does not count as drawing time. It covers
  // this thread's work, not the time the GPU may still need.
  w.report.drawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  w.report.drawCalls = stats.drawCalls + uiCalls;
  w.report.shapesDrawn = stats.shapesDrawn;

  // The list is emptied first, so each request is tried once and a failed one is logged, not
  // repeated at the next frame.
  for (const auto& file : std::exchange(w.captures, {})) {
    std::string error;
    if (w.WritePng(file, error))
      log::Info("screen captured to {}", file.string());
    else
      log::Error("screen capture failed: {}", error);
  }
}

// With vsync on this may wait for the display. The back buffer's content is undefined afterwards,
// so pictures have to be read before it.
void GameWindow::Present() {
  SDL_GL_SwapWindow(impl_->window);
}

// Writes at once instead of queueing, so call it between Draw and Present.
bool GameWindow::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
  return impl_->WritePng(file, error);
}

// Converts to pixels although Pointer converts back, so that injected input takes the same path as
// real input, covering overlays included. It leaves the stored mouse position alone.
void GameWindow::InjectPointer(long long pointer, PointerPhase phase, const Vec2& canvasUnits) {
  const Uint32 type = phase == PointerPhase::Down ? SDL_MOUSEBUTTONDOWN
                      : phase == PointerPhase::Up ? SDL_MOUSEBUTTONUP
                                                  : SDL_MOUSEMOTION;
  impl_->Pointer(type, pointer, impl_->CanvasNow().ToScreen(canvasUnits));
}

void GameWindow::SetFullscreen(bool on) {
  impl_->SetFullscreen(on);
}
bool GameWindow::fullscreen() const {
  return impl_->Fullscreen();
}
// What the driver accepted, which can be false although the options asked for vsync.
bool GameWindow::vsync() const {
  return impl_->vsync;
}

// SDL gives 0 for an unknown rate; that, or a failed query, falls back to 60 so callers can divide
// by the result.
int GameWindow::refreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

Vec2 GameWindow::drawableSize() const {
  return impl_->Drawable();
}
// Refers to the live report, whose figures the next Draw overwrites; copy it to keep them.
const FrameReport& GameWindow::lastFrame() const {
  return impl_->report;
}

}  // namespace engine::app_backend
