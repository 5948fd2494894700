/*
 * Runs one turn of the main loop and, at the end, takes the program down. Frame handles window
 * requests and events first, then advances tweens and states by the measured time, takes the input
 * snapshot, draws, swaps and lets the resource and audio managers do their work. The window size,
 * the cursor request and the fullscreen request are globals through which other code talks to
 * these functions. Shutdown depends on its order: whatever needs the GL context goes before the
 * context does.
 */
#include "game/Frame.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/AppGlobals.h"
#include "app/CStatsAndAchievements.h"
#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/SettingsIO.h"
#include "game/Startup.h"
#include "ui/State.h"
#include "ui/StateManager.h"
#include "app/Tweener.h"
#include "audio/AudioManager.h"
#include "platform/TweakBar.h"
#include "platform/steam_api.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/ScreenQuad.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity2D.h"
#include "states/WorldMap.h"
#include "menus/DisplayModeFilter.h"
#include "menus/OptionsState.h"
#include "world/Factory.h"

double LastTicks = 0.0;
double TweenClock = 0.0;

namespace {
const int kScreenshotScancode = 19;  // P
}

void Frame() {
    HandleWindowAndEvents();

    const double now = static_cast<double>(SDL_GetTicks());
    const double dt = (now - LastTicks) / 1000.0;
    LastTicks = now;

    // A frame of five seconds or more, such as after a long load, moves neither tweens nor states,
    // so nothing leaps ahead. LastTicks has already moved on, so the lost time is not made up in
    // the next frame. Drawing goes on as usual.
    if (dt < 5.0) {
        TweenClock += static_cast<float>(dt);
        {
            StateManager::DeferDeletion defer(AppStateManager);
            // TweenClock counts seconds while the tweener is given milliseconds: 1.5 becomes 1500.
            Tweener::GetInstance()->Update(TweenClock * 1000.0);
        }
        AppStateManager.Update(static_cast<float>(dt));
    }

    // The snapshot comes after the states' update, so that update still ran on the snapshot of the
    // frame before. Moving this line changes which frame a key press is seen in.
    InputState::GetInstance()->Update();
    // The shot is taken of this frame once it is drawn, before the swap
    // leaves the back buffer undefined.
    const bool screenshotRequested = InputState::GetInstance()->IsKeyPressed(kScreenshotScancode);

    UpdateCursor();
    AppStateManager.Draw();
    if (screenshotRequested) SaveScreenshot("screen" + std::to_string(static_cast<long long>(now)));
    SDL_GL_SwapWindow(AppWindow);

    {
        StateManager::DeferDeletion defer(AppStateManager);
        ResourceManager::GetInstance()->Update();
        AudioManager::GetInstance()->Update();
    }
    // Unlike TweenClock, this clock also takes in the long frames skipped above.
    AppClock += static_cast<float>(dt);
}

void HandleWindowAndEvents() {
    if (FullscreenToggleRequested) {
        // Cleared before the toggle, so one request switches once. Acting on it here, at the start
        // of a frame, keeps the change of window size and framebuffers out of the middle of an
        // update or draw.
        FullscreenToggleRequested = false;
        ToggleFullscreen();
    }
    PumpEvents();
    if (StatsClient) StatsClient->Update();
    SteamAPI_RunCallbacks();
}

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The bars read events in the layout of SDL 2.0, which later 2.x
        // releases keep.
        if (TweakBarsActive && TwEventSDL(&event, 2, 0) != 0) continue;
        switch (event.type) {
            case SDL_QUIT:
                // The frame under way still runs to its end; RunGame tests the flag between
                // frames.
                AppRunning = false;
                break;
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL:
            case SDL_KEYDOWN:
            case SDL_CONTROLLERAXISMOTION:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                InputState::GetInstance()->HandleEvent(event);
                break;
            default:
                break;  // the keyboard itself is read from SDL's state at the snapshot
        }
    }
}

void ToggleFullscreen() {
    if (!AppWindow) return;
    // SDL's desktop-fullscreen flag contains this bit too, so either kind of full screen counts as
    // on.
    if (SDL_GetWindowFlags(AppWindow) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(AppWindow, 0);
        SDL_DisplayMode desktop{};
        SDL_GetDesktopDisplayMode(0, &desktop);
        if (desktop.h < WindowHeight) {
            SDL_RenderSetLogicalSize(AppRenderer, WindowWidth, WindowHeight);
        } else {
            SDL_DisplayMode chosen{};
            const int count = SDL_GetNumDisplayModes(0);
            bool found = false;
            // SDL lists modes from the largest to the smallest, so walking back from the end picks
            // the smallest mode the filter accepts. A mode that cannot be read is passed over.
            for (int i = count - 1; i >= 0 && !found; --i) {
                SDL_DisplayMode mode{};
                if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
                if (DisplayModeFilter::IsAcceptable(mode)) {
                    chosen = mode;
                    found = true;
                }
            }
            // With no acceptable mode, the first and so largest one is taken.
            if (!found && count > 0) SDL_GetDisplayMode(0, 0, &chosen);
            SDL_RenderSetLogicalSize(AppRenderer, chosen.w, chosen.h);
            WindowWidth = chosen.w;
            WindowHeight = chosen.h;
            if (SDL_SetWindowDisplayMode(AppWindow, &chosen) != 0)
                Log::Write(std::string("SDL_SetWindowDisplayMode Error: ") + SDL_GetError());
            // Must follow the new WindowWidth and WindowHeight, and comes before the options
            // screen is laid out again.
            CreateFramebuffers();
            // An open options screen was laid out for the full-screen size.
            for (State* state : AppStateManager.GetStates())
                if (state->GetName() == "OptionState") {
                    if (auto* options = dynamic_cast<OptionsState*>(state)) options->BuildWidgets();
                    break;
                }
        }
        SDL_SetWindowSize(AppWindow, WindowWidth, WindowHeight);
    } else {
        SDL_SetWindowFullscreen(AppWindow, SDL_WINDOW_FULLSCREEN);
        SDL_RenderSetLogicalSize(AppRenderer, WindowWidth, WindowHeight);
        SDL_DisplayMode desktop{};
        SDL_GetDesktopDisplayMode(0, &desktop);
        SDL_SetWindowSize(AppWindow, desktop.w, desktop.h);
    }
    SDL_SetWindowPosition(AppWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    // The window system need not grant the size asked for, so both branches end by reading back
    // the real drawable size in pixels.
    SDL_GL_GetDrawableSize(AppWindow, &WindowWidth, &WindowHeight);
}

void UpdateCursor() {
    // The system cursors are made on the first call and kept for the life of the process. One that
    // could not be made is null, and the request for it then leaves the current cursor as it is.
    static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    static SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    static SDL_Cursor* no = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_NO);

    if (InputState::GetInstance()->inputMode != 0) {
        SDL_ShowCursor(0);
    } else {
        SDL_ShowCursor(1);
        switch (CursorRequest) {
            case CURSOR_ARROW: if (arrow) SDL_SetCursor(arrow); break;
            case CURSOR_HAND: if (hand) SDL_SetCursor(hand); break;
            case CURSOR_NO: if (no) SDL_SetCursor(no); break;
            case CURSOR_HIDDEN: SDL_ShowCursor(0); break;
            default: break;
        }
    }
    // A request lasts for one call. Code that wants the hand must ask again each frame, or the
    // arrow returns.
    CursorRequest = CURSOR_ARROW;
}

// The surface must have 32 bits per pixel, because rows are copied as width x 4 bytes whatever its
// format says. Returns null for a null surface or when the copy cannot be made; the source stays
// with the caller.
SDL_Surface* FlipSurfaceVertically(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* flipped = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, surface->format->format);
    if (!flipped) return nullptr;
    SDL_LockSurface(surface);
    SDL_LockSurface(flipped);
    // Row by row: the two surfaces' pitches may differ from width x 4.
    const size_t rowBytes = static_cast<size_t>(surface->w) * 4;
    for (int y = 0; y < surface->h; ++y) {
        const Uint8* src = static_cast<const Uint8*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        // With a height of 720, row 0 lands in row 719 and row 719 in row 0.
        Uint8* dst = static_cast<Uint8*>(flipped->pixels) + static_cast<size_t>(surface->h - 1 - y) * flipped->pitch;
        std::memcpy(dst, src, rowBytes);
    }
    SDL_UnlockSurface(flipped);
    SDL_UnlockSurface(surface);
    return flipped;
}

void SaveScreenshot(std::string name) {
    name += ".png";
    // On a little-endian machine these masks put the bytes in memory in the order red, green,
    // blue, alpha, which is the order GL_RGBA writes them in.
    SDL_Surface* shot = SDL_CreateRGBSurface(0, WindowWidth, WindowHeight, 32, 0x000000FF, 0x0000FF00, 0x00FF0000,
                                             0xFF000000);
    if (!shot) return;
    // Drawing may have left another framebuffer bound, and ReadPixels reads from the bound one.
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_LockSurface(shot);
    // GL packs rows tightly with alignment 4; RGBA rows always satisfy it,
    // and the surface's pitch is width x 4 for 32-bit pixels.
    GL::ReadPixels(0, 0, WindowWidth, WindowHeight, GL_RGBA, shot->pixels);
    SDL_UnlockSurface(shot);
    // GL's first row is the bottom of the picture, a PNG's first row the top.
    SDL_Surface* flipped = FlipSurfaceVertically(shot);
    if (flipped) {
        IMG_SavePNG(flipped, name.c_str());
        SDL_FreeSurface(flipped);
    }
    SDL_FreeSurface(shot);
}

void Shutdown() {
    delete StartCallback;
    StartCallback = nullptr;
    WorldMap::DeleteShared();
    // The states go while resources, audio and the GL context are still up, so whatever their
    // teardown touches is still there.
    AppStateManager.Clear();
    Factory::ClearCache();
    DeleteFramebuffers();
    ResourceManager::GetInstance()->Release();
    Entity2D::DestroySharedQuad();
    SettingsIO::GetInstance()->ProcessBacklog();
    GameIO::GetInstance()->ProcessBacklog();
    AudioManager::GetInstance()->Shutdown();
    ReleaseScreenQuad();
    ShaderLibrary::GetInstance()->Release();
    TwTerminate();  // its GL objects go before the context
    IMG_Quit();
    DestroyWindowAndContext();
    SDL_Quit();
    SteamAPI_Shutdown();
    CStatsAndAchievements::Shutdown();
}
