// The front end's screen flow: a fixed set of named screens, each driven by a
// screen implementation, the named flows that lead from one screen to another,
// and the shared overlays processed and drawn around the current screen.
//
// Initialise initialises every implementation of the list, fills the screens
// from the assignment table (at most 39) and the flows from the flow table (a
// row naming a screen that does not exist adds none), makes the first screen
// current and links the controller to iMsgGSCRunningTick and iMsgDoRender
// (0x8000). While the game flow is in states 1-5 each tick processes the
// shared overlays (a layer whose overlay holds the screen back ends the tick
// there), activates the current screen if it is not active and processes it;
// each render draws the letterbox bars where they are due and then the
// current screen and the overlays in two layers.
//
// What the flow needs of the game (its flow state, whether it is paused) goes
// through ScreenNeighbours, which start-up installs; until then the game flow
// reads as state 0 and nothing is processed or drawn but the letterbox.
// Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "platform/os/OSTypes.h"

class FONT;

namespace FE
{

class IScreenImplementation;
class ISharedObject;
struct ScreenFlow;

// The screen names other parts of the game compare against.
inline constexpr const char* gpScreenName_Default = "DefaultScreen";
inline constexpr const char* gpScreenName_Play = "9.0_Game";
inline constexpr const char* gpScreenName_Paused = "10.0_Paused";
inline constexpr const char* gpScreenName_StrapReminder = "ConsoleStrapReminder";
inline constexpr const char* gpScreenFlowName_Proceed = "Proceed";

// One entry of the implementation list (ended by a null entry).
struct ScreenImplementation
{
    IScreenImplementation* m_pScreenImplementation;
};

// A screen and the implementation that drives it (ended by a null name).
struct ScreenImplementationAssignment
{
    const char* m_ScreenName;
    IScreenImplementation* m_pScreenImplementation;
    const char* m_pImpTypeName;
};

// A flow from one named screen to another (ended by a null flow name).
struct ScreenFlowData
{
    const char* m_ScreenFlowName;
    const char* m_SourceScreenName;
    const char* m_DestinationScreenName;
};

// The game's three tables.
extern const ScreenImplementation gScreenImplementationList[];
extern const ScreenImplementationAssignment gScreenImplementationAssignment[];
extern const ScreenFlowData gScreenFlowData[];

// What the screens ask of the game around them. The neutral answers: game
// flow state 0, not paused, level-load state 0, no chapter, and loading the
// localised data does nothing.
class IScreenNeighbours
{
public:
    virtual ~IScreenNeighbours() = default;
    [[nodiscard]] virtual s32 GetGameFlowState() const { return 0; }
    [[nodiscard]] virtual bool IsGamePaused() const { return false; }
    [[nodiscard]] virtual s32 GetLoadLevelState() const { return 0; }
    // The script manager's current chapter (0 none).
    [[nodiscard]] virtual s32 GetCurrentChapter() const { return 0; }
    // Loads the game's data of that language.
    virtual void LoadGameLocalised(const char* language) { (void)language; }
};

IScreenNeighbours& ScreenNeighbours();
// Installs answers (null: the neutral ones again) and returns the previous.
IScreenNeighbours* SetScreenNeighbours(IScreenNeighbours* neighbours);

class Screen
{
public:
    static constexpr u32 kNameSize = 32;
    static constexpr u32 kTypeNameSize = 8;

    // Names that do not fit leave the field as it was.
    void Initialise(const ScreenImplementationAssignment* row);
    void Activate();
    void DeActivate();
    [[nodiscard]] const char* Name() const { return m_Name; }
    // Process and Render work on the current screen, whatever screen they are
    // called on.
    void Process();
    void Render();
    [[nodiscard]] ScreenFlow* GetFlow(const char* flowName) const;
    // Moves to the flow's destination; nothing for no flow or when it is
    // current already.
    void ApplyFlow(const ScreenFlow* flow);

    [[nodiscard]] bool IsActive() const { return m_bActive; }
    [[nodiscard]] IScreenImplementation* GetImplementation() const { return m_pImplementation; }
    [[nodiscard]] const char* TypeName() const { return m_pImpTypeName; }
    [[nodiscard]] f32 Width() const { return m_ScreenWidth; }
    [[nodiscard]] f32 Height() const { return m_ScreenHeight; }

    [[nodiscard]] static bool CurrentScreenRequiresFullscreen();
    // Whether the current screen is the one of that name.
    [[nodiscard]] static bool CurrentScreenIs(const char* name);
    // Percent of the active render region's width and height, in pixels.
    [[nodiscard]] static f32 MapToScreenX(f32 percent);
    [[nodiscard]] static f32 MapToScreenY(f32 percent);

    static Screen* m_spCurrentScreen;
    static Screen* m_spPreviousScreen;

private:
    void TakeRegionSize();

    IScreenImplementation* m_pImplementation = nullptr;
    bool m_bActive = false;
    char m_Name[kNameSize] = {};
    char m_pImpTypeName[kTypeNameSize] = {};
    f32 m_ScreenWidth = 0.0f;
    f32 m_ScreenHeight = 0.0f;
};

struct ScreenFlow
{
    char m_Name[Screen::kNameSize] = {};
    Screen* m_pSourceScreen = nullptr;
    Screen* m_pDestScreen = nullptr;
};

class ScreenFlowController final : public QXS::CEventHandler, public BasicSingleton<ScreenFlowController>
{
public:
    static constexpr u32 kMaxScreens = 39;
    static constexpr u32 kMaxFlows = 61;
    static constexpr u32 kLetterboxColour = 0x80000000u;

    ScreenFlowController() : BasicSingleton<ScreenFlowController>(this) {}
    ~ScreenFlowController() override;

    void Initialise(const ScreenImplementation* implementations,
                    const ScreenImplementationAssignment* assignments, const ScreenFlowData* flows);
    // Adds a flow for every pair of screens so named; flows past the last slot
    // are not kept.
    void AddFlow(const char* flowName, const char* fromName, const char* toName);
    [[nodiscard]] ScreenFlow* GetFlow(const Screen* screen, const char* flowName);
    void LinkEvents();
    void HandleEvents(QXS::CMsg& msg) override;
    void Process();
    void Render();

    [[nodiscard]] u32 GetScreenCount() const { return m_ScreenCount; }
    [[nodiscard]] u32 GetFlowCount() const { return m_ScreenFlowCount; }
    [[nodiscard]] Screen& GetScreen(u32 index) { return m_Screen[index < kMaxScreens ? index : 0]; }
    [[nodiscard]] short GetLetterboxMaterial() const { return m_LetterboxBars; }
    // Letterbox bars drawn since start-up.
    [[nodiscard]] u32 GetLetterboxBarsDrawn() const { return m_LetterboxBarsDrawn; }

private:
    void RenderLetterbox();

    u32 m_ScreenCount = 0;
    Screen m_Screen[kMaxScreens];
    ScreenFlow m_ScreenFlow[kMaxFlows];
    u32 m_ScreenFlowCount = 0;
    short m_LetterboxBars = -1;
    u32 m_LetterboxBarsDrawn = 0;
    bool m_bLinked = false;
};

// The game flow states in which screens are processed and drawn (idle to
// loading a level).
[[nodiscard]] inline bool ScreensRunIn(s32 gameFlowState)
{
    return gameFlowState >= 1 && gameFlowState <= 5;
}

// Letterbox bars also outside a pause, on every screen but the play screen
// (nothing sets it).
extern bool gForceLetterBox;

// The front end's debug font, the built-in font in the "FEDEBUG" group, and
// its flat material (nothing draws with either).
extern short gDebugFontImage;
extern FONT gDebugFont;

} // namespace FE
