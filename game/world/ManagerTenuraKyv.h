// The game's side of the UI movies: a module that feeds the heads-up display
// and formats money for it, knows the human client its screens act for, and
// follows the current player's moves (a non-modal note in the game message
// box; the deed of the square reached, which the heads-up display shows once
// it exists); it also keeps the queue of UI button presses that the screens
// push and the front end's flow scripts poll, and relays the emoticons the
// screens raise for a player to the heads-up display (the screens' own ones at
// most every four seconds a player). Created with the game's own services; the
// screens come with the game UI. Main thread only.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/core/Singleton.h"
#include "foundation/core/cTime.h"
#include "foundation/modules/Module.h"
#include "rules/PresenterUIManager.h"

namespace Tenz
{
class cTQCPlayerClient;
}

namespace Entities
{

class ModuleBase;

// The emoticons the heads-up display shows beside a player: the five a person
// picks, then those the screens raise while the player is in them.
enum TenuraHudEmoticonType : s32
{
    TENURA_HUD_EMOTICON_TYPE_HAPPY = 0,
    TENURA_HUD_EMOTICON_TYPE_ANGRY = 1,
    TENURA_HUD_EMOTICON_TYPE_SAD = 2,
    TENURA_HUD_EMOTICON_TYPE_BORED = 3,
    TENURA_HUD_EMOTICON_TYPE_CONFUSED = 4,
    TENURA_HUD_EMOTICON_TYPE_TRADE = 5,
    TENURA_HUD_EMOTICON_TYPE_MAP_PREVIEW = 6,
    TENURA_HUD_EMOTICON_TYPE_MANAGEMENT = 7,
    TENURA_HUD_EMOTICON_TYPE_PAUSE = 8,
    TENURA_HUD_EMOTICON_TYPE_INVALID = 9,
};

// What a screen module that streams its screen's movie answers (the UI's
// screen modules of kind KINDOF_HUD_KYVSCREEN).
class IKyvScreenStream
{
public:
    // The screen id its blueprint names.
    [[nodiscard]] virtual u32 GetScreen() const = 0;
    [[nodiscard]] virtual bool IsLoaded() const = 0;
    [[nodiscard]] virtual bool IsUnloaded() const = 0;

protected:
    ~IKyvScreenStream() = default;
};

// One colour-keyed replacement slot of the UI manager.
struct TenuraKyvReplacementInfo
{
    u32 rgbKey = 0;
    u16 width = 16;
    u16 height = 16;
    s32 textureHandle = -1;
    s16 materialHandle = -1;
};

class ManagerTenuraKyv final : public iModule,
                               public BasicSingleton<ManagerTenuraKyv>,
                               public Tenz::iTQPresenterUIManager
{
public:
    static constexpr s32 kNoDeed = -1;
    // The button ids of the queue; 0 and kButtonTotal are no button.
    static constexpr s32 kNoButtonOnStack = 0;
    static constexpr s32 kSavedGameCancelButton = 42;
    static constexpr s32 kSavedGameSlotSelectedButton = 43;
    static constexpr s32 kButtonTotal = 64;
    // The queue keeps this many presses; an older one is dropped.
    static constexpr u32 kMaxQueuedButtons = 16;

    // Registers the "TFO" handler and fills the replacement slots (with the
    // waiting icon as every key colour's secondary material, when its
    // texture can be registered).
    ManagerTenuraKyv();
    // Releases the waiting icon's material and texture.
    ~ManagerTenuraKyv() override;

    const char* GetpModuleName() const override { return "Entities::ManagerTenuraKyv"; }

    // The human client the accounts and trade screens act for.
    void RegisterTQCPlayerClient(Tenz::cTQCPlayerClient* client) { m_pPlayerClient = client; }
    [[nodiscard]] Tenz::cTQCPlayerClient* GetRegisteredTQCPlayerClient() const { return m_pPlayerClient; }

    void ProcessBeginPlayerMove(const Tenz::cTQPlayerState* current) override;
    void ProcessPlayerReachedDestination(const Tenz::cTQPlayerState* current) override;
    // The square whose deed the display was last asked to show.
    [[nodiscard]] s32 GetDeedShown() const { return m_DeedShown; }
    // The display's deed goes (a throw of the dice hides it).
    void HideDeed() { m_DeedShown = kNoDeed; }

    // The button goes to the front of the queue; 0 and ids of kButtonTotal or
    // more are refused (false).
    bool SetLastButtonPressed(s32 button);
    // The newest button, kButtonTotal when the queue is empty.
    [[nodiscard]] s32 GetLastButtonPressed() const;
    [[nodiscard]] s32 GetLastButtonPressAndClearQueue();
    // When the newest button is this one the queue is emptied and the answer
    // is true; otherwise nothing changes.
    bool IsLastButtonPressClearQueue(s32 button);
    void ClearButtonQueue() { m_ButtonPresses.clear(); }

    // The front end's menu states, a stack the menus push and pop as the
    // player goes deeper and comes back; the menu background's title shows
    // the path (see SetFrontendBackgroundTitle). The two in-game menu states
    // are never stacked.
    static constexpr s32 kNoMenuState = 29;
    static constexpr s32 kGameSetupRulesMenu = 4;
    static constexpr s32 kOnlineGameSetupRulesMenu = 19;
    static constexpr s32 kEnterRulesetNameMenu = 28;
    // A state equal to the top is not pushed again; a state of kNoMenuState
    // or more is not pushed. The title is refreshed unless the state is one
    // of the two in-game ones.
    void PushMenuState(s32 state);
    // The top (kNoMenuState when empty), which becomes the previous state;
    // the title is refreshed. The two in-game states change nothing.
    s32 PopMenuState(s32 state);
    // The top, 0 when empty.
    [[nodiscard]] s32 GetCurrentMenuState() const { return m_MenuStack.empty() ? 0 : m_MenuStack.back(); }
    [[nodiscard]] s32 GetPreviousMenuStackState() const { return m_PreviousMenuState; }
    [[nodiscard]] u32 GetMenuStackSize() const { return static_cast<u32>(m_MenuStack.size()); }
    // Empties the stack without refreshing the title.
    void ClearMenuStackStack()
    {
        m_PreviousMenuState = kNoMenuState;
        m_MenuStack.clear();
    }
    // The title text id of a menu state; null for the in-game states and
    // anything outside the states.
    [[nodiscard]] static const char* GetMenuStateTitleId(s32 state);
    // Sends the menu background the path of the stack, top first: the top's
    // title in yellow, then each lower state's title after a separator
    // escape. States without a title text are left out.
    void SetFrontendBackgroundTitle();
    static constexpr s32 kMenuBackgroundScreen = 14;
    // "SetNewTitle" to the menu background's movie.
    void SetMenuBackgroundTitle(const char* title);
    void SetMenuBackgroundTitle(const char16_t* title);
    // The movies' system object's callback ("CallFunction"): kind 0 shows the
    // menu background's call-outs with the value, 1 updates them with it, 2
    // hides them; any other kind does nothing. The UI screen layer, which
    // sits above the game, installs it with its screen calls.
    static void GenericKyvCallback(s32 kind, s32 value);

    // The main menu's two remembered list positions (0: the main list, 1:
    // the online sub-menu), both 0 at first. Another index stores nothing
    // and reads 0.
    static constexpr u32 kLastButtonIndexes = 2;
    void SetLastButtonIndex(u32 index, u32 value)
    {
        if (index < kLastButtonIndexes)
            m_LastButtonIndex[index] = value;
    }
    [[nodiscard]] u32 GetLastButtonIndex(u32 index) const
    {
        return index < kLastButtonIndexes ? m_LastButtonIndex[index] : 0;
    }

    // The screen modules, one slot per UI screen id (0 to kMaxScreens - 1).
    // The slots outlive the manager: a screen's module registers itself on
    // creation and goes from its slot when it goes. Ids outside the slots are
    // refused.
    static constexpr s32 kMaxScreens = 64;
    // True when the slot was empty; the module is stored either way.
    static bool RegisterScreenModule(s32 screen, ModuleBase* module);
    // Empties the slot; whether it held a module.
    static bool DeregisterScreenModule(s32 screen);
    [[nodiscard]] static ModuleBase* GetScreenModule(s32 screen)
    {
        return screen >= 0 && screen < kMaxScreens ? s_ScreenModules[screen] : nullptr;
    }

    // Each screen's state, for ids 0 to kStatedScreens - 1: closed at the
    // manager's construction, opened when its movie is told to open, pending
    // close when told to close, closed when the movie reports its close
    // animation ended.
    enum UiScreenStateType : s32
    {
        UISCREENSTATE_INVALID = -1,
        UISCREENSTATE_OPENED = 0,
        UISCREENSTATE_PENDING_CLOSE = 1,
        UISCREENSTATE_CLOSED = 2,
    };
    static constexpr s32 kStatedScreens = 56;
    // False for an id or state outside the table.
    bool SetUiScreenState(s32 screen, s32 state);
    bool SetUiScreenStateOpen(s32 screen) { return SetUiScreenState(screen, UISCREENSTATE_OPENED); }
    bool SetUiScreenPendingClose(s32 screen) { return SetUiScreenState(screen, UISCREENSTATE_PENDING_CLOSE); }
    bool SetUiScreenFinishedClosing(s32 screen) { return SetUiScreenState(screen, UISCREENSTATE_CLOSED); }
    // UISCREENSTATE_INVALID outside the table.
    [[nodiscard]] s32 GetUiScreenState(s32 screen) const;
    // Also true for an id past the table.
    [[nodiscard]] bool HasUiScreenClosed(s32 screen) const;

    // How the manager calls a screen's movie function without arguments: the
    // UI screen layer installs it (it sits above the game). Answers whether
    // the call was made.
    using ScreenMovieCall = bool (*)(s32 screen, const char* function);
    static void SetScreenMovieCall(ScreenMovieCall call) { s_ScreenMovieCall = call; }
    // The same with one text argument: format "%s" for a narrow text, "%L"
    // for a wide one (text points at char or char16_t text).
    using ScreenMovieTextCall = bool (*)(s32 screen, const char* function, const char* format,
                                         const void* text);
    static void SetScreenMovieTextCall(ScreenMovieTextCall call) { s_ScreenMovieTextCall = call; }
    // "OpenScreen" to the screen's movie; the screen counts as opened when
    // the call was made. False outside the table or without the UI layer.
    bool CallOpenScreen(s32 screen);
    // "CloseScreen" to the screen's movie; the screen is pending close
    // whether or not the call was made. False outside the table or without
    // the UI layer.
    bool CallCloseScreen(s32 screen);

    // A player's (0-3) emoticon: a picked one (0-4) shows at once, a screen's
    // only when more than kEmoticonRepeatMs have passed since the player's
    // last one was shown (or the clock went back); shown, it stamps now.
    // Other players are ignored.
    static constexpr s64 kEmoticonRepeatMs = 4000;
    void UpdateEmoticonStatus(s32 player, s32 kind, const cTime& now);
    // Shows it here; no other machine is told.
    static void PlayLocalEmoticonAndSendToOtherMachines(s32 player, s32 kind) { PlayEmoticon(player, kind); }
    // The heads-up display shows it beside the player (nothing without one).
    static void PlayEmoticon(s32 player, s32 kind);

    // A headquarters sequence is playing (the flow scripts say so; the
    // script native also clears the heads-up display's deed and overlay).
    void InHQSequence(bool on) { m_InHQSequence = on; }
    [[nodiscard]] bool IsInHQSequence() const { return m_InHQSequence; }
    // Asks the avatar renderer whether the console's avatar database is
    // damaged and keeps the answer (false without the renderer).
    bool IsCorruptPersonaDatabase();
    // The screen modules that stream a screen's movie in and out (kind
    // KINDOF_HUD_KYVSCREEN, one per screen id on the front end's screen
    // entity). Found through the first entity of that kind.
    [[nodiscard]] static ModuleBase* FindFirstModuleKYVScreen(s32 screen);
    // Activates the screen's module unless its movie is loaded already;
    // whether a module was found.
    static bool LoadKyvScreenEvent(s32 screen);
    // Deactivates it (closing the screen and unloading its stream); whether
    // a module was found.
    static bool UnloadKyvScreenEvent(s32 screen);
    // The module's loaded / unloaded answers, false when none is found.
    [[nodiscard]] static bool IsKyvScreenEventLoaded(s32 screen);
    [[nodiscard]] static bool IsKyvScreenEventUnloaded(s32 screen);
    // The same for the strap-reminder screen of the console's language,
    // whose id the UI screen layer names.
    using StrapScreenSource = s32 (*)();
    static void SetStrapScreenSource(StrapScreenSource source) { s_StrapScreenSource = source; }
    // -1 without the UI layer.
    [[nodiscard]] static s32 GetStrapScreen()
    {
        return s_StrapScreenSource != nullptr ? s_StrapScreenSource() : -1;
    }
    static bool LoadKyvStrapScreenEvent() { return LoadKyvScreenEvent(GetStrapScreen()); }
    static bool UnloadKyvStrapScreenEvent() { return UnloadKyvScreenEvent(GetStrapScreen()); }
    [[nodiscard]] static bool IsKyvStrapScreenEventLoaded()
    {
        return IsKyvScreenEventLoaded(GetStrapScreen());
    }
    [[nodiscard]] static bool IsKyvStrapScreenEventUnloaded()
    {
        return IsKyvScreenEventUnloaded(GetStrapScreen());
    }

    // Keeping the disc drive spinning through long stretches without disc
    // reads: 32 bytes of "data2.big" every 512 KiB, one read per update,
    // until the duration has passed (0: until the end of the file) or the
    // reads are ended. A failed open, size or read ends the reads quietly.
    enum KeepDiscActiveState : s32
    {
        KEEPDISCACTIVESTATE_INACTIVE = 0,
        KEEPDISCACTIVESTATE_OPENING = 1,
        KEEPDISCACTIVESTATE_GETTINGSIZE = 2,
        KEEPDISCACTIVESTATE_READING = 3,
        KEEPDISCACTIVESTATE_STARTINGCLOSE = 4,
        KEEPDISCACTIVESTATE_CLOSING = 5,
    };
    static constexpr const char* kKeepDiscActiveFile = "data2.big";
    static constexpr u32 kKeepDiscActiveReadSize = 32;
    static constexpr u32 kKeepDiscActiveStride = 0x80000;
    // Ignored unless the reads are inactive.
    void StartKeepDiscActive(s32 durationMs);
    // One step of the reads; the simulation update runs it.
    void UpdateKeepDiscActive(const cTime& now);
    // Closes the file (after a pending operation finishes).
    void EndKeepDiscActive();
    [[nodiscard]] KeepDiscActiveState GetKeepDiscActiveState() const { return m_KeepDiscActiveState; }
    // The file operation in flight, 0 when none.
    [[nodiscard]] s32 GetKeepDiscActiveOperation() const { return m_FileOpHandle; }
    [[nodiscard]] u32 GetKeepDiscActiveOffset() const { return m_ActiveFileSizeRead; }

    eCallResult SimUpdate(const cTime& time) override;

    // The colour-keyed placeholders of the movies: slot i stands for key
    // colour kReplacementKeyColours[i] (0xRRGGBB); the screens and the token
    // module choose the slots and assign a material to them, which the UI
    // renderer then draws in place of every texture of that key colour.
    static constexpr u32 kReplacementSlots = 36;
    static const u32 kReplacementKeyColours[kReplacementSlots];
    static constexpr const char* kWaitingIconTexture = "Waiting_Icon";
    // Every slot back to its key colour, 16 x 16 and no material; then the
    // waiting icon's material is built and, when that works, made every key
    // colour's secondary material.
    void InitReplacementTextureList();
    [[nodiscard]] static const TenuraKyvReplacementInfo* GetReplacementInfo(s32 slot)
    {
        return slot >= 0 && slot < static_cast<s32>(kReplacementSlots) ? &s_ReplacementTextureLookup[slot]
                                                                       : nullptr;
    }
    // Switches the renderer's replacements on (they stay on).
    static void EnableReplacementTextures();
    // Registers the texture by name and a UI material for it (the material
    // also becomes the texture's first material); false, with both handles
    // left as they were, when either cannot be registered.
    static bool BuildReplacementMaterial(const char* textureName, s16& materialHandle, s32& textureHandle);
    // Puts the material in the slot and has the renderer draw it for the
    // slot's key colour (an invalid material: the colour's secondary one);
    // false for a slot outside 0 to 35.
    static bool AssignReplacementTexture(s32 slot, s16 materialHandle, s32 textureHandle);
    // Empties every slot holding the material or the texture (its key colour
    // no longer replaced) and releases both; false when either is invalid.
    static bool DestroyReplacementMaterial(s16 materialHandle, s32 textureHandle);
    [[nodiscard]] s16 GetSecondaryMaterialHandle() const { return m_SecondaryMaterialHandle; }
    [[nodiscard]] s32 GetSecondaryTextureHandle() const { return m_SecondaryTextureHandle; }

    // Money and numbers as the screens show them, by language code ("EN-GB",
    // "EN-US", "FR-FR", "ES-ES", "DE-DE", "IT-IT", "NL-NL"; any other takes
    // the default: no grouping, the game's sign in front). A null locale is
    // the current language. '~' is the game's money sign; a negative amount
    // has "-" in front of everything. compress: no digit grouping;
    // forceTenuraMoneySymbol: American English shows '~' for '$'.
    [[nodiscard]] static std::u16string FormatMoney(s32 amount, const char* locale, bool compress,
                                                    bool forceTenuraMoneySymbol);
    // The number in the language's digit grouping, no sign.
    [[nodiscard]] static std::u16string FormatNumbers(s32 amount, const char* locale);
    // The language's grouping separator.
    [[nodiscard]] static std::u16string GetNumericSeparator(const char* locale);
    // Puts separator between groups of digits characters, counted from the
    // right end of the text as it was (0 changes nothing).
    static void InsertSeparators(std::u16string& text, u32 digits, std::u16string_view separator);
    // The value, red (the colour escape in front) when negative: "%d" of it,
    // or its money text in the current language. Whether it is negative.
    static bool BuildColoredNegativeNumberString(s32 value, std::string& out);
    static bool BuildColoredNegativeNumberWString(s32 value, std::u16string& out);
    // Wide text to the movies' 8-bit text: a character above 126 becomes
    // "\X" and four lower-case hexadecimal digits. False for null.
    static bool ConvertWideToAscii(const char16_t* in, std::string& out);
    // Back: "\X" and four hexadecimal digits become that character; an
    // escape without its four digits drops the rest. False for null.
    static bool ConvertAsciiToWide(const char* in, std::u16string& out);
    // The first length characters (at most 16) read as a hexadecimal number,
    // 0 when none is.
    [[nodiscard]] static u32 GetHexValueU32(const char* text, u32 length);

private:
    Tenz::cTQCPlayerClient* m_pPlayerClient = nullptr;
    std::deque<s32> m_ButtonPresses; // newest first
    s32 m_DeedShown = kNoDeed;
    s32 m_ScreenState[kStatedScreens];
    u32 m_LastButtonIndex[kLastButtonIndexes] = {};
    std::vector<s32> m_MenuStack; // bottom first
    s32 m_PreviousMenuState = kNoMenuState;
    bool m_InHQSequence = false;
    bool m_IsPersonaDatabaseCorrupt = false;
    // When each player's emoticon was last shown; the game time at construction.
    cTime m_PlayerEmoticonStartTime[4];
    cTime m_KeepActiveTime;
    s32 m_KeepDiscActiveFileHandle = 0;
    s32 m_FileOpHandle = 0;
    u32 m_ActiveFileSize = 0;
    u32 m_ActiveFileSizeRead = 0;
    s32 m_KeepActiveDuration = 0;
    KeepDiscActiveState m_KeepDiscActiveState = KEEPDISCACTIVESTATE_INACTIVE;
    char m_ActiveFileBuffer[kKeepDiscActiveReadSize] = {};
    // Issues the close; the file is forgotten (closing, or inactive when the
    // close could not be issued).
    void CloseKeepDiscActiveFile();
    // Stops the machine at once, waiting for its pending operation (destruction).
    void AbandonKeepDiscActive();
    s16 m_SecondaryMaterialHandle = -1;
    s32 m_SecondaryTextureHandle = -1;
    static inline TenuraKyvReplacementInfo s_ReplacementTextureLookup[kReplacementSlots] = {};
    static inline ModuleBase* s_ScreenModules[kMaxScreens] = {};
    static inline ScreenMovieCall s_ScreenMovieCall = nullptr;
    static inline ScreenMovieTextCall s_ScreenMovieTextCall = nullptr;
    static inline StrapScreenSource s_StrapScreenSource = nullptr;
};

} // namespace Entities
