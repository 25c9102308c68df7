// The boot and system screens the screen flow can drive besides the default
// one: the loading screen that goes with a level load, the play screen, the
// language menu and the wrist-strap reminder.
//
// Each Process and RenderLayer0 answers false at once while its screen is
// not active. The game's tables assign none of these to a screen; the loading
// screen's three calls from the level load run whether it is shown or not.
// Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "input/frontend_screen_implementation/IScreenImplementation.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "input/frontend_screen_implementation/SharedScreenObjects.h"
#include "input/frontend_screen_implementation/UIComponents.h"
#include "platform/os/OSTypes.h"

namespace FE
{

// The chapter whose load shows a movie (chapter 0 matches none).
struct ChapterLoadFMVInfo
{
    s32 m_ChapterId;
    const char* m_pMovie;
};
extern const ChapterLoadFMVInfo ChapterLoadFMV;

class LevelLoadScreenImplementation final : public IScreenImplementation
{
public:
    enum EState : s32
    {
        eState_Start = 0,
        eState_CheckingEventSlotLoading = 1,
        eState_StartVideoAndAudio = 2,
        eState_SynchroniseVideoAndAudio = 3,
        eState_LevelLoading = 4,
        eState_LevelLoaded = 5,
        eState_FadeFMV = 6,
        eState_Exit = 7,
        eState_Idle = 8,
    };
    // The movies at the start of which the home-button menu is banned.
    static constexpr u32 kBannedMovieA = 0;
    static constexpr u32 kBannedMovieB = 11;
    static constexpr f32 kMovieBanSeconds = 15.0f;
    // The streaming zones held while the screen shows.
    static constexpr s32 kHeldZoneA = 3;
    static constexpr s32 kHeldZoneB = 2;

    void Initialise() override;
    void DeInitialise() override { mPreloadRequested = false; }
    bool Activate(Screen* screen) override;
    void DeActivate() override;
    bool Process(Screen* screen) override;
    bool RenderLayer0(Screen* screen) override;

    // From the level load: loads nothing ahead.
    bool Preload() { return false; }
    void LoadLevelCallback();
    void SetSafeToSkipFMV() { m_SafeToSkipFMV = true; }
    void Unload() { mPreloadRequested = false; }

    [[nodiscard]] EState GetState() const { return m_State; }
    [[nodiscard]] bool MovieFound() const { return m_MovieFound; }
    void ForceLoadGameMovie() { m_ForceLoadGameMovie = true; }
    void SetMovieInfoIndex(u32 index) { m_MovieInfoIndex = index; }

private:
    EState m_State = eState_Start;
    cTime m_FadeStartTime;
    s32 m_PendingChapterId = 0;
    bool m_ForceLoadGameMovie = false;
    bool m_MovieFound = false;
    bool m_EventSlotLoaded = false;
    bool m_AudioFound = false;
    bool m_LoadLevelCalledBack = false;
    bool m_SafeToSkipFMV = false;
    bool m_CompletedFade = false;
    bool mPreloadRequested = false;
    u32 m_MovieInfoIndex = 0;
};

class PlayScreenImplementation final : public IScreenImplementation
{
public:
    void Initialise() override
    {
        m_Active = false;
        m_pExitFlow = nullptr;
    }
    void DeInitialise() override {}
    // Takes the screen as it is (its full-screen request unchanged).
    bool Activate(Screen*) override { return true; }
    void DeActivate() override;
    bool Process(Screen* screen) override;
    bool RenderLayer0(Screen* screen) override;

    // The flow to take once no fade runs.
    void SetExitFlow(ScreenFlow* flow) { m_pExitFlow = flow; }

private:
    ScreenFlow* m_pExitFlow = nullptr;
    bool m_Active = false;
    cTime m_DiscoveryViewButtonPressTime;
};

class LanguageSelectScreenImplementation final : public IScreenImplementation
{
public:
    static constexpr u32 kMaxLanguages = 10;
    static constexpr u32 kAutoSelectMs = 15000;

    void Initialise() override {}
    void DeInitialise() override {}
    bool Activate(Screen* screen) override;
    void DeActivate() override;
    bool Process(Screen* screen) override;
    bool RenderLayer0(Screen* screen) override;

    // The button of a language entry, or -1.
    [[nodiscard]] s32 IndexOf(const UIComponent* button) const;
    [[nodiscard]] UIComponentMenu& Menu() { return m_LanguageMenu; }
    [[nodiscard]] u32 GetLanguageCount() const { return m_LanguageCount; }

private:
    // The button of the console's language, or -1.
    [[nodiscard]] s32 ConsoleLanguageButton() const;

    UIComponentButton m_ButtonMenuItem[kMaxLanguages];
    UIComponentText m_MenuItem[kMaxLanguages];
    UIComponentMenu m_LanguageMenu;
    UIComponentGroup m_MenuGroup;
    UIComponentText m_HelpText;
    InputTimeout m_AutoSelectTimoutDelay;
    u32 m_LanguageCount = 0;
};

class ConsoleStrapReminderScreenImplementation final : public IScreenImplementation
{
public:
    enum EState : s32
    {
        eState_Loading = 0,
        eState_FadeIn = 1,
        eState_Idle = 2,
        eState_FadeOut = 3,
        eState_Exit = 4,
    };
    static constexpr u32 kNameSize = 64;
    static constexpr u32 kFadeMs = 500;
    static constexpr f32 kBanSeconds = 1.5f;

    void Initialise() override {}
    void DeInitialise() override {}
    bool Activate(Screen* screen) override;
    void DeActivate() override;
    bool Process(Screen* screen) override;
    bool RenderLayer0(Screen* screen) override;

    [[nodiscard]] EState GetState() const { return m_bState; }
    [[nodiscard]] const char* StreamNameA() const { return m_StreamNameA; }
    [[nodiscard]] const char* StreamNameB() const { return m_StreamNameB; }
    [[nodiscard]] const char* TextureNameA() const { return m_TextureNameA; }
    [[nodiscard]] const UIComponentBitmap& Backdrop() const { return *m_pBackdropStrap; }
    // The backdrops' texture name: region, variant, format and language.
    static void BuildTextureName(char* out, u32 size, const char* variant);
    // The console language's word in the names ("English" for any other).
    [[nodiscard]] static const char* LanguageWord();

private:
    [[nodiscard]] u32 ElapsedMs() const;

    char m_StreamNameA[kNameSize] = {};
    char m_StreamNameB[kNameSize] = {};
    char m_TextureNameA[kNameSize] = {};
    char m_TextureNameB[kNameSize] = {};
    UIComponentBitmap m_BackdropStrapA;
    UIComponentBitmap m_BackdropStrapB;
    UIComponentBitmap* m_pBackdropStrap = &m_BackdropStrapA;
    cTime m_StateActivatedTime;
    EState m_bState = eState_Loading;
    UIComponentGroup m_RootGroupStrapA;
    UIComponentGroup m_RootGroupStrapB;
    UIComponentGroup* m_pRootGroupStrap = &m_RootGroupStrapA;
};

extern LevelLoadScreenImplementation gLevelLoadScreenImp;
extern PlayScreenImplementation gPlayScreenImp;
extern LanguageSelectScreenImplementation gLanguageSelectScreenImp;
extern ConsoleStrapReminderScreenImplementation gConsoleStrapReminderScreenImplementation;

// The language menu's callbacks.
void OnMenuSelection(Screen* screen, UIComponent* button);
void OnMenuHighlight(Screen* screen, UIComponent* entry);

} // namespace FE
