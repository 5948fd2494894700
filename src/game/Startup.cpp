/*
 * Takes the program from its command line to the running loop. RunGame connects the hooks, loads
 * the settings, has Initialize bring up SDL, the window, the GL context and the shaders, and then
 * picks the first state from the START_STATE setting. Some start states need a section loaded
 * first: for these BuildFirstState returns a LoadingState holding StartCallback, and
 * OnStartSectionLoaded later swaps in the state that was asked for. The window, context, renderer
 * and window size are globals shared with the frame code, and the settings must be loaded before
 * the window is made.
 */
#include "game/Startup.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <cstring>

#include "app/AppGlobals.h"
#include "app/CStatsAndAchievements.h"
#include "app/Callback.h"
#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "game/Frame.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "app/SettingsIO.h"
#include "app/WindowSizeChoice.h"
#include "ui/StateManager.h"
#include "audio/AudioManager.h"
#include "mdump/mdump.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "states/BetweenState.h"
#include "states/EndingState.h"
#include "states/FactoryState.h"
#include "states/FinalState.h"
#include "states/FirstPersonState.h"
#include "states/MapState.h"
#include "states/RevisitState.h"
#include "states/RoomNavigationState.h"
#include "states/TapeWorldState.h"
#include "menus/CreditsState.h"
#include "menus/PauseState.h"
#include "platform/TweakBar.h"
#include "ui/LoadingState.h"
#include "menus/MainMenuState.h"
#include "ui/NotifyRevisitState.h"
#include "menus/SplashState.h"
#include "menus/TestState.h"

namespace {

void LogTweakBarError(const char* message) { Log::Write(std::string("Tweak bars: ") + message); }

State* MakeMainMenu(bool buttonsShown) { return new MainMenuState(buttonsShown); }
State* MakeCredits() { return new CreditsState(); }

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// The window opens on display 0, so that is the one it must fit.
void FitWindowSizeToDisplay() {
    SDL_DisplayMode desktop{};
    // A failed query is passed on as a desktop of 0 x 0, so the choice never works from a
    // half-filled mode.
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) desktop.w = desktop.h = 0;
    const WindowSizeChoice choice = WindowSizeChoice::For(WindowWidth, WindowHeight, desktop.w, desktop.h);
    if (!choice.problem.empty())
        Log::Write("The window size " + SizeText(WindowWidth, WindowHeight) + " of the settings " + choice.problem +
                   "; the window opens at " + SizeText(choice.width, choice.height) + ".");
    WindowWidth = choice.width;
    WindowHeight = choice.height;
}

// The exterior, the rooms and the tape worlds all start in a factory's
// section; with no factory named the loading screen would wait for ever, so
// the room view's default factory is loaded instead.
std::string StartFactory(const std::string& state) {
    const std::string factory = GetSettingString("START_FACTORY");
    if (!factory.empty()) return factory;
    Log::Write("\"START_FACTORY\" is not set; " + state + " starts with the factory \"" +
               RoomNavigationState::kDefaultFactory + "\".");
    return RoomNavigationState::kDefaultFactory;
}

}  // namespace

bool HasLogArgument(int argc, char** argv) {
    // The match is exact, so "-logs" does not count. The program's own name is tested too, which
    // does no harm, and null entries are skipped.
    for (int i = 0; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "-log") == 0) return true;
    return false;
}

// Names the section RunGame loads before it builds the first state; an empty string means none.
// TestState is listed because BuildFirstState sends it through a LoadingState for "global"
// instead.
std::string StartSectionFor(const std::string& s) {
    if (s == "TestState" || s == "MapState" || s == "FirstPersonState") return std::string();
    return "global";
}

// The caller must have set StartCallback, as its pointer is handed to the loading screens here. A
// state named in this chain without a LoadingState starts directly; an unknown name starts the
// splash screen.
State* BuildFirstState(const std::string& s) {
    if (s == "SplashState") return new SplashState();
    if (s == "TapeWorldState" || s == "FactoryState" || s == "RoomNavigationState")
        return new LoadingState(StartFactory(s), StartCallback);
    if (s == "TestState") return new LoadingState("global", StartCallback);
    // This name has no branch in BuildStateAfterStartSection, so when the callback runs, that
    // function's last line makes a second LoadingState for "hexFactory", this time without a
    // callback.
    if (s == "LoadingState") return new LoadingState("hexFactory", StartCallback);
    if (s == "MainMenuState") return new MainMenuState(false);
    if (s == "MapState") return new MapState("FACTORY4", "room_factory4_a0");
    if (s == "FirstPersonState") return new FirstPersonState();
    if (s == "EndingState" || s == "FinalState") return new LoadingState("spiralFactory", StartCallback);
    if (s == "CreditsState") return new CreditsState();
    if (s == "BetweenState") return new BetweenState(1, "spiralFactory", false);
    if (s == "RevisitState") return new RevisitState();
    if (s == "NotifyRevisitState") return new NotifyRevisitState();
    return new SplashState();
}

// The second half of BuildFirstState: a name given a LoadingState with StartCallback there needs
// its own branch here, or it ends at the fallback on the last line.
State* BuildStateAfterStartSection(const std::string& s) {
    if (s == "FactoryState") {
        // Falls back to the same default as StartFactory, which has already logged the missing
        // setting, so nothing is logged again.
        const std::string factory = GetSettingString("START_FACTORY");
        return new FactoryState(-1, factory.empty() ? RoomNavigationState::kDefaultFactory : factory, 0);
    }
    if (s == "RoomNavigationState")
        return new RoomNavigationState(nullptr, "", nullptr, "");
    if (s == "TapeWorldState") return new TapeWorldState(GetSettingString("START_TAPE"));
    if (s == "TestState") return new TestState();
    if (s == "MainMenuState") return new MainMenuState(false);
    if (s == "EndingState") return new EndingState();
    if (s == "FinalState") return new FinalState();
    return new LoadingState("hexFactory", nullptr);
}

void OnStartSectionLoaded() {
    // The callback carries no arguments, so the state's name is read from the settings again.
    // Without that setting RunGame starts at SplashState, which is not given StartCallback.
    AppStateManager.ChangeState(BuildStateAfterStartSection(GetSettingString("START_STATE")));
}

// Returns 0 on success and 1 on failure, after logging the error. The order is fixed: attributes,
// window, context, GLEW, then the renderer, and full screen last.
int CreateWindowAndContext() {
    // Without this, GLEW versions that look for extensions the old way can leave entry points null
    // on a core profile.
    glewExperimental = GL_TRUE;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GL_SetSwapInterval(1);
    // Setting the swap interval without a context leaves an error behind; clearing it keeps it out
    // of the messages logged below.
    SDL_ClearError();

    AppWindow = SDL_CreateWindow(GameTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WindowWidth,
                                 WindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_MOUSE_FOCUS);
    if (!AppWindow) {
        Log::Write(std::string("SDL_CreateWindow Error: ") + SDL_GetError());
        return 1;
    }
    SDL_SetWindowSize(AppWindow, WindowWidth, WindowHeight);
    SDL_ClearError();

    AppContext = SDL_GL_CreateContext(AppWindow);
    if (!AppContext) {
        Log::Write(std::string("SDL_GL_CreateContext Error: ") + SDL_GetError());
        return 1;
    }
    // Swap interval needs a current context to take effect.
    SDL_GL_SetSwapInterval(1);

    GLenum glewResult = glewInit();
    // GLEW on an EGL-only (display-less) context reports "no GLX display"
    // although every entry point it needs has been loaded.
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    if (glewResult == GLEW_ERROR_NO_GLX_DISPLAY) glewResult = GLEW_OK;
#endif
    if (glewResult != GLEW_OK) {
        Log::Write(std::string("GLEW Error: ") + reinterpret_cast<const char*>(glewGetErrorString(glewResult)));
        return 1;
    }
    // glewInit on a core profile can leave GL_INVALID_ENUM behind.
    while (glGetError() != GL_NO_ERROR) {}
    // A new context starts in GL's default state, which is what the
    // wrappers' cache assumes.
    GL::ResetStateCache();

    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    while (glGetError() != GL_NO_ERROR) {}

    // The renderer draws nothing, so its context needs none of our objects;
    // asked to share with ours (a core context on a window it re-makes for
    // its own profile), the driver refuses now and then once SDL has been
    // started again in the same process.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // ToggleFullscreen sets the logical size on this renderer, so it has to exist before the call
    // at the end.
    AppRenderer = SDL_CreateRenderer(AppWindow, -1,
                                     SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // Back to the value set at the top, so that the exception holds for the renderer's context
    // alone.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    if (!AppRenderer) {
        SDL_DestroyWindow(AppWindow);
        AppWindow = nullptr;
        Log::Write(std::string("SDL_CreateRenderer Error: ") + SDL_GetError());
        return 1;
    }
    // The renderer may have made its own context current; the game draws
    // with ours.
    SDL_GL_MakeCurrent(AppWindow, AppContext);

    // The window was created windowed, so a toggle here turns full screen on.
    if (FullscreenSetting) ToggleFullscreen();
    return 0;
}

// The context and the renderer belong to the window and go before it. Each pointer is tested and
// then nulled, so a second call, or one after a start that got only part of the way, does nothing
// for what is missing.
void DestroyWindowAndContext() {
    if (AppContext) SDL_GL_DeleteContext(AppContext);
    AppContext = nullptr;
    if (AppRenderer) SDL_DestroyRenderer(AppRenderer);
    AppRenderer = nullptr;
    if (AppWindow) SDL_DestroyWindow(AppWindow);
    AppWindow = nullptr;
}

// Returns 0 on success and 1 at the first step that fails. The window size is settled before the
// window is made, and the framebuffers, cull state and shaders wait until the GL context exists.
int Initialize() {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC |
                 SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Log::Write(std::string("SDL_Init Error: ") + SDL_GetError());
        return 1;
    }
    // Opens 16-bit stereo at 44100 Hz. A buffer of 2048 samples lasts 2048 / 44100, about 46 ms: a
    // smaller one shortens the delay before a sound is heard but is more easily run dry.
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) < 0) {
        Log::Write(std::string("SDL_mixer could not initialize! SDL_mixer Error:  ") + Mix_GetError());
        return 1;
    }
    if (TTF_Init() == -1) return 1;
    FitWindowSizeToDisplay();
    if (CreateWindowAndContext() != 0) return 1;

    CreateFramebuffers();
    GL::EnableCullFace();
    GL::CullFace(GL_BACK);

    LocalStringDatabase::GetInstance()->Load();
    LoadInputBindings();
    EnumDefinitions::Register();

    IMG_Init(IMG_INIT_PNG);
    const char* const iconPath = "res/textures/icon.png";
    // A missing or refused icon is no failure: the pointer is null and the window keeps its
    // default icon.
    if (SDL_Surface* icon = NamesSpecialFile(iconPath) ? nullptr : IMG_Load(iconPath)) {
        SDL_SetWindowIcon(AppWindow, icon);
        // SDL copies the picture into the window, so the surface can be freed at once.
        SDL_FreeSurface(icon);
    }

    GameIO::GetInstance()->Load();
    ShaderLibrary::GetInstance()->BuildShaders();
    return 0;
}

// The lower floors call up only through hooks: start-up, which knows every
// floor, connects them before anything runs.
void ConnectFloors() {
    // Built now, so the settings store has it to fill the volumes into.
    AudioManager::GetInstance();
    TwHandleErrors(&LogTweakBarError);
    // These hooks hand over plain functions, so the states can open a menu without including its
    // header.
    State::SetPauseMenuMaker(&PauseState::Make);
    RevisitState::SetMainMenuMaker(&MakeMainMenu);
    TapeWorldState::SetMainMenuMaker(&MakeMainMenu);
    FinalState::SetMainMenuMaker(&MakeMainMenu);
    EndingState::SetCreditsMaker(&MakeCredits);
}

int RunGame(int argc, char** argv) {
    InstallCrashDump("DRUV_minidump");

    // Logging is decided before Log::Open and before the first step that might write to the log.
    LoggingEnabled = false;
    if (HasLogArgument(argc, argv)) LoggingEnabled = true;
    Log::Open();

    ConnectFloors();
    // The window size and the fullscreen choice are used inside Initialize, so the settings have
    // to be in place by then.
    SettingsIO::GetInstance()->Load();
    SettingsIO::GetInstance()->FillGameValues();

    CStatsAndAchievements::Initialize();

    if (Initialize() != 0) {
        Log::Write("Unable to run initialize method!");
        return 1;
    }

    Log::WriteSystemInfo();
    // Initialize has opened the mixer by now; the AudioManager object itself has existed since
    // ConnectFloors.
    AudioManager::GetInstance()->Initialize();

    std::string startState = "SplashState";
    if (SettingsIO::GetInstance()->HasString("START_STATE")) startState = GetSettingString("START_STATE");

    // Deleting null is harmless, so this also holds on a first run. The new callback must be in
    // place before BuildFirstState hands it to a loading screen.
    delete StartCallback;
    StartCallback = new Callback(OnStartSectionLoaded);

    const std::string section = StartSectionFor(startState);
    // Loaded before the first state is built, so that state can already use what is in the
    // section.
    if (!section.empty()) ResourceManager::GetInstance()->LoadSection(section, true);
    AppStateManager.ChangeState(BuildFirstState(startState));

    while (AppRunning) Frame();

    Shutdown();
    return 0;
}
