/*
 * Implements the loading, play, language selection and strap reminder screens. Activate sets up a
 * screen's state and components, Process advances it each tick, RenderLayer0 draws it and
 * DeActivate undoes the setup. The loading and strap screens are state machines, and they pass
 * fade progress between drawing and processing through members and timestamps. A screen ends by
 * applying a flow, usually Proceed, to a Screen. The screens share the fader, the pointer overlay,
 * the movie player and the home menu controller.
 */
#include "input/frontend_screen_implementation/SystemScreens.h"

#include <cstdio>
#include <cstring>

#include "foundation/language/SystemLanguage.h"
#include "foundation/loop/Clocks.h"
#include "input/frontend_screen_implementation/ConsoleHomeMenuController.h"
#include "input/frontend_screen_implementation/FadeScreen.h"
#include "input/frontend_screen_implementation/SharedObjects.h"
#include "movies/MoviePlayerController.h"
#include "renderframework/LoadingScreen/StartScreen.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Screen.h"
#include "streaming/VoqAllocator.h"
#include "text/Locale.h"

namespace FE
{

// A chapter id of 0 matches no chapter, since LoadLevelCallback tests for it before comparing.
const ChapterLoadFMVInfo ChapterLoadFMV = {0, nullptr};

LevelLoadScreenImplementation gLevelLoadScreenImp;
PlayScreenImplementation gPlayScreenImp;
LanguageSelectScreenImplementation gLanguageSelectScreenImp;
ConsoleStrapReminderScreenImplementation gConsoleStrapReminderScreenImplementation;

namespace
{
constexpr const char* kNorthAmerica = "CONSOLE_NA";

KESTRA::FMV::CMoviePlayerController* Movies()
{
    return KESTRA::FMV::CMoviePlayerController::GetSingleton();
}

// With no movie controller the answer is false, so StopMovie and SetMovieColour do nothing and the
// loading screen does not wait for a movie.
bool MovieLoaded()
{
    const KESTRA::FMV::CMoviePlayerController* movies = Movies();
    return movies != nullptr && movies->IsStarted();
}

void StopMovie()
{
    if (MovieLoaded())
        Movies()->Stop();
}

void SetMovieColour(u32 colour)
{
    if (MovieLoaded())
        Movies()->SetColour(colour);
}

void ApplyProceed()
{
    // Works on whichever screen is current at the time of the call, not on one handed in, and does
    // nothing when there is none.
    if (Screen* current = Screen::m_spCurrentScreen)
        current->ApplyFlow(current->GetFlow(gpScreenFlowName_Proceed));
}

void ClearStartScreen()
{
    if (cStartScreen* start = cStartScreen::GetSingleton())
        start->SetActiveFlag(0);
}

const cTime& Now()
{
    // This is a reference to the running clock, so a start time has to be stored as a copy to be
    // subtracted later.
    return KESTRA::Clocks::m_Clocks[0];
}

cSKU* Product()
{
    KESTRA::Modules::Locale* locale = KESTRA::Modules::Locale::GetSingleton();
    // Null when there is no locale; callers have to test the result.
    return locale != nullptr ? locale->SKU() : nullptr;
}

bool IsNorthAmerica(const cSKU* product)
{
    return product != nullptr && std::strcmp(product->GetSKUKey(), kNorthAmerica) == 0;
}

// The console's language code, as the product knows it.
const char* ConsoleLanguage(const cSKU* product)
{
    const char* code = KESTRA::System::GetLanguageCode();
    // On the North American product EN-GB is turned into EN-US, so that the comparison with the
    // product's language list can find it. Other codes pass through unchanged, null included.
    if (code != nullptr && std::strcmp(code, "EN-GB") == 0 && IsNorthAmerica(product))
        return "EN-US";
    return code;
}
} // namespace

// Loading screen.

void LevelLoadScreenImplementation::Initialise()
{
    m_ForceLoadGameMovie = false;
    mPreloadRequested = false;
}

bool LevelLoadScreenImplementation::Activate(Screen* screen)
{
    (void)IScreenImplementation::Activate(screen);
    gSharedObjects.m_bGameOSDHidden = false;
    m_RequiresFullscreen = true;
    gInputPointer.Enable(false);
    // The chapter is noted now, so LoadLevelCallback compares the movie's chapter with the one
    // current at activation.
    m_PendingChapterId = ScreenNeighbours().GetCurrentChapter();
    // Both zones stay locked while the screen is active. DeActivate releases them in reverse
    // order, and each lock needs its unlock there.
    gVoqAllocator.LockZone(kHeldZoneA);
    gVoqAllocator.LockZone(kHeldZoneB);
    // Clearing these forgets any earlier LoadLevelCallback, so the callback must come after
    // activation or eState_Start keeps waiting. m_ForceLoadGameMovie is not cleared, so a request
    // made before activation survives.
    m_MovieFound = m_EventSlotLoaded = m_AudioFound = false;
    m_SafeToSkipFMV = m_LoadLevelCalledBack = m_CompletedFade = false;
    m_State = eState_Start;
    return true;
}

void LevelLoadScreenImplementation::DeActivate()
{
    Unload();
    m_RootGroup.UnRegister();
    StopMovie();
    gVoqAllocator.UnLockZone(kHeldZoneB);
    gVoqAllocator.UnLockZone(kHeldZoneA);
    gFadeScreen.Fade(0.0f, 0);
    IScreenImplementation::DeActivate();
}

bool LevelLoadScreenImplementation::Process(Screen* screen)
{
    if (!IScreenImplementation::Process(screen))
        return false;
    // At most one state change happens per tick. Without a movie the path is Start,
    // CheckingEventSlotLoading, LevelLoading, LevelLoaded, Exit, Idle, with waits for the
    // callback, for m_SafeToSkipFMV and for any running movie to end.
    switch (m_State)
    {
    case eState_Start:
        if (m_LoadLevelCalledBack)
            m_State = eState_CheckingEventSlotLoading;
        break;
    case eState_CheckingEventSlotLoading:
        if (!m_MovieFound)
        {
            m_State = eState_LevelLoading;
            break;
        }
        m_AudioFound = true;
        m_State = eState_StartVideoAndAudio;
        break;
    case eState_StartVideoAndAudio:
        // Zero milliseconds per unit clears the fader at once, so that it does not cover the
        // movie.
        gFadeScreen.Fade(0.0f, 0);
        if (m_MovieInfoIndex == kBannedMovieA || m_MovieInfoIndex == kBannedMovieB)
            gConsoleHomeMenuController.BanFor(kMovieBanSeconds, false);
        m_State = eState_SynchroniseVideoAndAudio;
        break;
    case eState_SynchroniseVideoAndAudio:
        m_State = eState_LevelLoading;
        break;
    case eState_LevelLoading:
        if (m_SafeToSkipFMV)
            m_State = eState_LevelLoaded;
        break;
    case eState_LevelLoaded:
        // The movie is not cut short here; this state waits until the player no longer reports it
        // as started.
        if (!MovieLoaded())
            m_State = eState_Exit;
        break;
    case eState_FadeFMV:
        // RenderLayer0 sets m_CompletedFade once the picture is black. If the stop takes effect at
        // once, the test below moves on in the same tick; otherwise a later tick does.
        if (m_CompletedFade)
        {
            StopMovie();
            m_CompletedFade = false;
        }
        if (!MovieLoaded())
            m_State = eState_Exit;
        break;
    case eState_Exit:
        // The movie is turned black before it is stopped.
        SetMovieColour(0x80000000u);
        StopMovie();
        ApplyProceed();
        // Moving to Idle keeps Proceed from being applied again on the next tick.
        m_State = eState_Idle;
        break;
    case eState_Idle:
        break;
    }
    return true;
}

bool LevelLoadScreenImplementation::RenderLayer0(Screen* screen)
{
    if (!IScreenImplementation::RenderLayer0(screen))
        return false;
    if (m_State == eState_FadeFMV && MovieLoaded())
    {
        const f32 t = (Now() - m_FadeStartTime).GetTimeSeconds();
        // The picture goes dark over two seconds. At t = 0.5 the level is 0.75, so g is 96 (0x60)
        // and the colour is 0x80606060. Past two seconds the level would be negative, hence the
        // clamp.
        f32 level = (2.0f - t) * 0.5f;
        level = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
        const u32 g = static_cast<u32>(static_cast<s32>(128.0f * level));
        SetMovieColour(0x80000000u | g | (g << 8) | (g << 16));
        // Only the flag is set here; Process does the stopping and the change of state.
        if (t > 2.0f)
            m_CompletedFade = true;
    }
    return true;
}

void LevelLoadScreenImplementation::LoadLevelCallback()
{
    m_LoadLevelCalledBack = true;
    if (ChapterLoadFMV.m_ChapterId != 0 && ChapterLoadFMV.m_ChapterId == m_PendingChapterId)
    {
        m_MovieInfoIndex = 0;
        m_MovieFound = true;
    }
    // A forced movie needs no matching chapter. The request is used up by one callback, so the
    // next load does not repeat it.
    if (m_ForceLoadGameMovie)
    {
        m_MovieInfoIndex = 0;
        m_MovieFound = true;
        m_ForceLoadGameMovie = false;
    }
    // Stops whatever is already playing when a movie has been found for this load.
    if (m_MovieFound)
        StopMovie();
}

// Play screen.

void PlayScreenImplementation::DeActivate()
{
    m_RootGroup.UnRegister();
    m_Active = false;
    IScreenImplementation::DeActivate();
}

bool PlayScreenImplementation::Process(Screen* screen)
{
    if (!IScreenImplementation::Process(screen))
        return false;
    // While the game is paused the components are not processed and a waiting exit flow stays
    // waiting.
    if (ScreenNeighbours().IsGamePaused())
        return true;
    m_RootGroup.Process(screen, UIComponent::IdentityMatrix());
    // The exit is held until the fade has run its time, so the screen does not change halfway
    // through it.
    if (m_pExitFlow != nullptr && !gFadeScreen.IsFading())
    {
        ScreenFlow* flow = m_pExitFlow;
        // Cleared before the flow is applied, so it is applied once and a new exit flow set during
        // that call is not wiped out.
        m_pExitFlow = nullptr;
        if (Screen::m_spCurrentScreen != nullptr)
            Screen::m_spCurrentScreen->ApplyFlow(flow);
    }
    return true;
}

bool PlayScreenImplementation::RenderLayer0(Screen* screen)
{
    return IScreenImplementation::RenderLayer0(screen);
}

// Language selection.

void OnMenuSelection(Screen* screen, UIComponent* button)
{
    // An unknown button gives -1, which leaves code null and ends the call with nothing changed.
    const s32 index = gLanguageSelectScreenImp.IndexOf(button);
    cSKU* product = Product();
    KESTRA::Modules::Locale* locale = KESTRA::Modules::Locale::GetSingleton();
    const char* code = product != nullptr && index >= 0 ? product->GetLanguage(index) : nullptr;
    if (code == nullptr || locale == nullptr)
        return;
    // The language is set before the localised game data is asked for. Both happen even when
    // screen is null; only the flow is skipped then.
    locale->Language()->Set(code);
    ScreenNeighbours().LoadGameLocalised(code);
    if (screen != nullptr)
        screen->ApplyFlow(screen->GetFlow(gpScreenFlowName_Proceed));
}

void OnMenuHighlight(Screen*, UIComponent* entry)
{
    UIComponentMenu& menu = gLanguageSelectScreenImp.Menu();
    menu.SetCurrentEntry(entry, false);
    menu.OnUpdateMenuSelection(entry);
}

s32 LanguageSelectScreenImplementation::IndexOf(const UIComponent* button) const
{
    for (u32 i = 0; i < m_LanguageCount; ++i)
    {
        // Buttons are told apart by address, so only this screen's own array elements match.
        if (&m_ButtonMenuItem[i] == button)
            return static_cast<s32>(i);
    }
    return -1;
}

s32 LanguageSelectScreenImplementation::ConsoleLanguageButton() const
{
    const cSKU* product = Product();
    const char* code = ConsoleLanguage(product);
    // The loop condition also covers a missing product or language code: the body is skipped and
    // the answer is -1, which callers replace with the first button.
    for (u32 i = 0; product != nullptr && code != nullptr && i < m_LanguageCount; ++i)
    {
        const char* listed = product->GetLanguage(static_cast<int>(i));
        if (listed != nullptr && std::strcmp(listed, code) == 0)
            return static_cast<s32>(i);
    }
    return -1;
}

bool LanguageSelectScreenImplementation::Activate(Screen* screen)
{
    gFadeScreen.Fade(0.0f, 0);
    const cSKU* product = Product();
    const s32 listed = product != nullptr ? product->LanguageCount() : 0;
    // Refusing here, before the base class is activated, means no component has been registered.
    if (listed <= 0)
        return false;
    (void)IScreenImplementation::Activate(screen);
    // A longer list than the menu holds shows its first entries.
    m_LanguageCount = static_cast<u32>(listed) < kMaxLanguages ? static_cast<u32>(listed) : kMaxLanguages;

    UIComponentMenu::SRegisterInfo menu;
    menu.pName = u"Language Menu";
    menu.OnSelected = &OnMenuSelection;
    menu.OnHighlighted = &OnMenuHighlight;
    menu.ScreenContext = screen;
    m_LanguageMenu.Register(&menu);
    const KESTRA::Modules::Locale* locale = KESTRA::Modules::Locale::GetSingleton();
    for (u32 i = 0; i < m_LanguageCount; ++i)
    {
        UIComponentText::SRegisterInfo text;
        text.pName = u"Menu Text";
        text.pText = locale != nullptr
                         ? locale->m_Language.LocalisedName(product->GetLanguage(static_cast<int>(i)))
                         : nullptr;
        text.Screen = ScrRect{Screen::MapToScreenX(100.0f), Screen::MapToScreenY(8.0f)};
        text.Justification = 0;
        m_MenuItem[i].Register(&text);
        UIComponentButton::SRegisterInfo button;
        button.Screen = ScrRect{Screen::MapToScreenX(15.0f), Screen::MapToScreenY(8.0f)};
        button.ScreenContext = screen;
        // Each button sits 8 units below the one before it, the same as its height, so the entries
        // touch without overlapping.
        button.m_Transform.BuildTranslation(
            cVector(0.0f, Screen::MapToScreenY(8.0f * static_cast<f32>(i)), 0.0f));
        m_ButtonMenuItem[i].Register(&button);
        m_ButtonMenuItem[i].Add(&m_MenuItem[i]);
        m_LanguageMenu.Add(&m_ButtonMenuItem[i]);
    }

    const s32 console = ConsoleLanguageButton();
    // When the console's language is not in the list, the first entry is highlighted.
    UIComponentButton& first = m_ButtonMenuItem[console >= 0 ? console : 0];
    m_LanguageMenu.SetCurrentEntry(&first, true);
    OnMenuHighlight(screen, &first);
    // On the North American product a listed console language is chosen without asking. The rest
    // of the setup still runs afterwards and the screen still activates.
    if (console >= 0 && IsNorthAmerica(product))
        OnMenuSelection(screen, &first);

    UIComponent::IRegisterInfo group;
    group.pName = u"Menu Group Node";
    group.m_Transform.BuildTranslation(
        cVector(Screen::MapToScreenX(45.0f),
                Screen::MapToScreenY(50.0f - 8.0f * static_cast<f32>(m_LanguageCount) * 0.5f), 0.0f));
    m_MenuGroup.Register(&group);
    m_MenuGroup.Add(&m_LanguageMenu);
    m_LanguageMenu.AddHighlightGraphic(m_MenuGroup, screen, nullptr);
    UIComponent::IRegisterInfo root;
    root.pName = u"Root Group Node";
    m_RootGroup.Register(&root);
    m_RootGroup.Add(&m_MenuGroup);
    // Starts the wait that Process compares with kAutoSelectMs.
    m_AutoSelectTimoutDelay.Activate();
    return true;
}

void LanguageSelectScreenImplementation::DeActivate()
{
    gInputPointer.Enable(false);
    m_RootGroup.UnRegister();
    IScreenImplementation::DeActivate();
}

bool LanguageSelectScreenImplementation::Process(Screen* screen)
{
    if (!IScreenImplementation::Process(screen))
        return false;
    // With one language there is nothing to choose, so the menu is neither processed here nor
    // drawn by RenderLayer0. The selection waits until the load level state is 0.
    if (m_LanguageCount == 1)
    {
        if (ScreenNeighbours().GetLoadLevelState() == 0)
            OnMenuSelection(screen, &m_ButtonMenuItem[0]);
        return true;
    }
    gInputPointer.Enable(true);
    ClearStartScreen();
    m_RootGroup.Process(screen, UIComponent::IdentityMatrix());
    // After the wait the console's language is chosen, or the first entry if it is not listed.
    if (m_AutoSelectTimoutDelay.GetIdleTime() > kAutoSelectMs)
    {
        const s32 console = ConsoleLanguageButton();
        OnMenuSelection(screen, &m_ButtonMenuItem[console >= 0 ? console : 0]);
    }
    return true;
}

bool LanguageSelectScreenImplementation::RenderLayer0(Screen* screen)
{
    if (!IScreenImplementation::RenderLayer0(screen))
        return false;
    if (m_LanguageCount > 1)
        m_RootGroup.Render(screen, UIComponent::IdentityMatrix());
    return true;
}

// Wrist-strap reminder.

const char* ConsoleStrapReminderScreenImplementation::LanguageWord()
{
    struct Word
    {
        const char* code;
        const char* word;
    };
    // The words become part of texture and stream file names. KO-KR uses the English files, and so
    // does a code not listed here, such as EN-US, or a null one.
    static const Word kWords[] = {
        {"EN-GB", "English"}, {"DE-DE", "German"}, {"FR-FR", "French"},  {"IT-IT", "Italian"},
        {"ES-ES", "Spanish"}, {"NL-NL", "Dutch"},  {"KO-KR", "English"}, {"JA-JP", "Japanese"},
    };
    const char* code = KESTRA::System::GetLanguageCode();
    for (const Word& w : kWords)
    {
        if (code != nullptr && std::strcmp(code, w.code) == 0)
            return w.word;
    }
    return "English";
}

void ConsoleStrapReminderScreenImplementation::BuildTextureName(char* out, u32 size, const char* variant)
{
    const cSKU* product = Product();
    // IsNorthAmerica is false for a null product, so the second test never dereferences null. Both
    // must hold for the US_ prefix.
    const bool american = IsNorthAmerica(product) && product->HasLanguage(KESTRA::System::GetLanguageCode());
    // With aspect ratio 1, English and no US prefix, the "strapA_" variant gives
    // "EU_strapA_16_9_853x480_English". snprintf cuts a longer name to fit size and still
    // terminates it.
    const char* format = KESTRA::System::GetScreenAspectRatio() == 1 ? "16_9_853x480_" : "640x480_";
    (void)std::snprintf(out, size, "%s%s%s%s", american ? "US_" : "EU_", variant, format, LanguageWord());
}

u32 ConsoleStrapReminderScreenImplementation::ElapsedMs() const
{
    const s32 ms = (Now() - m_StateActivatedTime).ToMs();
    // A negative difference becomes 0; cast to unsigned it would be huge and end a fade at once.
    return ms > 0 ? static_cast<u32>(ms) : 0;
}

bool ConsoleStrapReminderScreenImplementation::Activate(Screen* screen)
{
    ClearStartScreen();
    (void)IScreenImplementation::Activate(screen);
    m_RequiresFullscreen = true;
    // The names are built in members because the register info below takes pointers to them.
    BuildTextureName(m_TextureNameA, kNameSize, "strapA_");
    BuildTextureName(m_TextureNameB, kNameSize, "strapB_");
    (void)std::snprintf(m_StreamNameA, kNameSize, "Events/console_Strap_Reminder_A/%s.str", LanguageWord());
    (void)std::snprintf(m_StreamNameB, kNameSize, "Events/console_Strap_Reminder_B/%s.str", LanguageWord());

    const ScrRect full{Screen::MapToScreenX(100.0f), Screen::MapToScreenY(100.0f)};
    UIComponentBitmap::SRegisterInfo a;
    a.pName = u"BackdropA";
    a.pFilename = m_TextureNameA;
    a.Screen = full;
    m_BackdropStrapA.Register(&a);
    // Copied after a is filled in, so both backdrops have the same size and only the names differ.
    UIComponentBitmap::SRegisterInfo b = a;
    b.pName = u"BackdropB";
    b.pFilename = m_TextureNameB;
    m_BackdropStrapB.Register(&b);
    UIComponent::IRegisterInfo groupA;
    groupA.pName = u"Root Group NodeA";
    m_RootGroupStrapA.Register(&groupA);
    m_RootGroupStrapA.Add(&m_BackdropStrapA);
    UIComponent::IRegisterInfo groupB;
    groupB.pName = u"Root Group NodeB";
    m_RootGroupStrapB.Register(&groupB);
    m_RootGroupStrapB.Add(&m_BackdropStrapB);
    // Both straps are registered, but Process and RenderLayer0 reach the current one through these
    // two pointers, which must change together.
    m_pBackdropStrap = &m_BackdropStrapA;
    m_pRootGroupStrap = &m_RootGroupStrapA;
    m_bState = eState_Loading;
    m_StateActivatedTime = Now();
    gConsoleHomeMenuController.BanFor(kBanSeconds, true);
    return true;
}

void ConsoleStrapReminderScreenImplementation::DeActivate()
{
    // Both groups were registered in Activate, so both are removed whichever one is showing.
    m_RootGroupStrapA.UnRegister();
    m_RootGroupStrapB.UnRegister();
    IScreenImplementation::DeActivate();
}

bool ConsoleStrapReminderScreenImplementation::Process(Screen* screen)
{
    if (!IScreenImplementation::Process(screen))
        return false;
    switch (m_bState)
    {
    case eState_Loading:
        m_bState = eState_FadeIn;
        // Restarting the time here makes the fade-in count from its own start, not from
        // activation.
        m_StateActivatedTime = Now();
        break;
    case eState_FadeIn:
        if (ElapsedMs() > kFadeMs)
        {
            m_bState = eState_Idle;
            m_StateActivatedTime = Now();
        }
        break;
    case eState_Idle:
        m_pRootGroupStrap->Process(screen, UIComponent::IdentityMatrix());
        break;
    case eState_FadeOut:
        // The time runs from m_StateActivatedTime, so it must be restarted on entering this state,
        // or the time spent in Idle counts as part of the fade.
        if (ElapsedMs() > kFadeMs)
            m_bState = eState_Exit;
        break;
    case eState_Exit:
        // The state stays at Exit, so Proceed is applied on each tick that this screen is still
        // processed.
        ApplyProceed();
        break;
    }
    return true;
}

bool ConsoleStrapReminderScreenImplementation::RenderLayer0(Screen* screen)
{
    if (!IScreenImplementation::RenderLayer0(screen))
        return false;
    if (KESTRA::System::GetScreenAspectRatio() == 0)
        RenderRegionManager::Copy_YScale = 1.0f;
    // Doubling the milliseconds gives thousandths of a 500 ms fade. At 250 ms twice is 500, so the
    // alpha is 64 and the fade-in colour is 0x40808080.
    const u32 twice = 2 * ElapsedMs();
    const auto faded = [](u32 thousandths)
    {
        return (static_cast<u32>(static_cast<s32>(128.0f * static_cast<f32>(thousandths) / 1000.0f)) << 24) |
               0x808080u;
    };
    switch (m_bState)
    {
    case eState_FadeIn:
        // Both backdrops are coloured, though only the current group is drawn below.
        m_BackdropStrapA.SetColour(faded(twice < 1000 ? twice : 1000), true);
        m_BackdropStrapB.SetColour(faded(twice < 1000 ? twice : 1000), true);
        break;
    case eState_Idle:
        m_pBackdropStrap->SetColour(0x80808080u, true);
        break;
    case eState_FadeOut:
        // The test keeps the unsigned subtraction from wrapping once 500 ms have passed. At 125 ms
        // the value is 750, an alpha of 96.
        m_pBackdropStrap->SetColour(faded(twice < 1000 ? 1000 - twice : 0), true);
        break;
    // Loading and Exit draw no backdrop but still report success.
    default:
        return true;
    }
    m_pRootGroupStrap->Render(screen, UIComponent::IdentityMatrix());
    return true;
}

} // namespace FE
