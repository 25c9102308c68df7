/*
 * Backs the game's menus and in-game display: it ties key colours to replacement pictures, opens
 * and closes screen movies, stacks menu states into a background title, queues button presses and
 * limits emoticons. The key colour table and the screen module table are shared statics; the menu
 * stack, button queue and screen states belong to the object. Movies are reached through two
 * static callbacks, and a call without its callback sends nothing. SimUpdate drives one piece of
 * work, the disc reads, a state machine with at most one file operation outstanding. The
 * constructor fills the colour table, which AssignReplacementTexture depends on.
 */
#include "game/world/ManagerTenuraKyv.h"

#include <string>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/ModuleBase.h"
#include "filesys/FileSys.h"
#include "foundation/core/SceneLog.h"
#include "foundation/loop/Clocks.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/world/BoardScreens.h"
#include "game/world/KyvReplacementTextures.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "renderframework/LayerManager.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQTile.h"
#include "rules/state/TenuraProfileHooks.h"
#include "shadercore/EngineTexture.h"
#include "shadercore/EngineTextureManager.h"
#include "streaming/PloskAssetManager.h"

namespace Entities
{
namespace
{
constexpr unsigned long kReplacementTextureFlags = 0xC0000;

// A texture handle kept in 32 bits as the texture manager takes it (handles
// are console addresses: no sign to extend).
long TextureHandle(s32 handle)
{
    // Going through u32 keeps the top bit from spreading where long has 64 bits: a handle
    // 0x80001000 is negative as s32, yet comes out as 0x80001000 and not 0xFFFFFFFF80001000. The
    // stored -1 is the one value that means no texture, so it is mapped before the widening.
    return handle == -1 ? EngineTextureManager::INVALID_TEXTURE_HANDLE
                        : static_cast<long>(static_cast<u32>(handle));
}
} // namespace

// The colour table is reset and filled here, so constructing the manager drops whatever materials
// the slots recorded before.
ManagerTenuraKyv::ManagerTenuraKyv() : BasicSingleton<ManagerTenuraKyv>(this)
{
    // The disc reads go on while the game is paused.
    SetTimeline(KESTRA::Clocks::eTIMELINE_CONTINUOUS);
    for (s32& state : m_ScreenState)
        state = UISCREENSTATE_CLOSED;
    gPloskAssetManager.AssetHandlerAdd(&gTextureInfoHandler, "TFO");
    InitReplacementTextureList();
    // The repeat wait in UpdateEmoticonStatus starts from these times, so it already counts from
    // construction and not from the first emoticon.
    for (cTime& shown : m_PlayerEmoticonStartTime)
        shown = KESTRA::Clocks::GetActiveGameClock();
}

ManagerTenuraKyv::~ManagerTenuraKyv()
{
    // Comes first because an outstanding read targets a buffer inside this object, which must not
    // go away under it.
    AbandonKeepDiscActive();
    if (m_SecondaryMaterialHandle >= 0)
    {
        // No key colour falls back to the released icon.
        Mirel::Kyv::KyvReplacementRegistry::UnregisterSecondaryReplacementMaterial(m_SecondaryMaterialHandle);
        short material = m_SecondaryMaterialHandle;
        static_cast<void>(LayerManager::UnRegister_Material(material));
    }
    // The texture is released after the material built on it. The two handles are tested
    // separately, each against its own empty value: negative for a material, -1 for a texture.
    if (m_SecondaryTextureHandle != -1)
    {
        long texture = TextureHandle(m_SecondaryTextureHandle);
        static_cast<void>(EngineTextureManager::UnRegister_Texture(texture));
    }
}

// The position in this table is the slot number AssignReplacementTexture takes. The colours must
// stay distinct, as the registry is addressed by colour, and none may be 0, which marks a slot
// without a key.
const u32 ManagerTenuraKyv::kReplacementKeyColours[kReplacementSlots] = {
    0x00FF00, 0xFF0000, 0x0000FF, 0xFFFF00, 0x0075FF, 0xFF0075, 0x00FF75, 0x7500FF, 0xFF00FF,
    0x00FFFF, 0x007575, 0x750075, 0x757500, 0x757575, 0xFF7575, 0x75FF75, 0x7575FF, 0x000075,
    0x007500, 0x750000, 0xFF7500, 0x75FF00, 0xFFFF35, 0xFF35FF, 0x35FFFF, 0xFF3535, 0x350035,
    0x003535, 0x357500, 0x350075, 0x753500, 0x750035, 0x753535, 0x003500, 0x000035, 0x353500,
};

// Keys are written before the waiting icon is built, so a failed build still leaves slots that can
// be assigned; their colours then have no secondary material to fall back to.
void ManagerTenuraKyv::InitReplacementTextureList()
{
    for (u32 slot = 0; slot < kReplacementSlots; ++slot)
    {
        s_ReplacementTextureLookup[slot] = TenuraKyvReplacementInfo{};
        s_ReplacementTextureLookup[slot].rgbKey = kReplacementKeyColours[slot];
    }
    if (!BuildReplacementMaterial(kWaitingIconTexture, m_SecondaryMaterialHandle, m_SecondaryTextureHandle))
        return;
    // One material serves as the fallback for the whole table, which is why the destructor
    // unregisters it by material and not colour by colour.
    for (u32 colour : kReplacementKeyColours)
        Mirel::Kyv::KyvReplacementRegistry::RegisterSecondaryReplacementMaterialByRGB(
            colour, m_SecondaryMaterialHandle);
}

void ManagerTenuraKyv::EnableReplacementTextures()
{
    Mirel::Kyv::KyvReplacementRegistry::EnableReplacementMaterials();
}

// Registers the texture, makes a material from it and links the two. The output handles are
// written only on success, so after false the caller's values are unchanged.
bool ManagerTenuraKyv::BuildReplacementMaterial(const char* textureName, s16& materialHandle,
                                                s32& textureHandle)
{
    if (textureName == nullptr || !EngineTextureManager::IsInitialised())
        return false;
    long texture = EngineTextureManager::Register_Texture(textureName, kReplacementTextureFlags);
    EngineTexture* record = EngineTextureManager::FromHandle(texture);
    if (record == nullptr)
        return false;
    const short material = Mirel::Kyv::RegisterKyvTextureMaterial(texture);
    if (material < 0)
    {
        // Without a material nobody receives the texture handle, so the registration has to be
        // given back here.
        static_cast<void>(EngineTextureManager::UnRegister_Texture(texture));
        return false;
    }
    // The texture record points back at its material; DestroyReplacementMaterial resets this link
    // to -1 before it releases the pair.
    record->FirstMatUsesTexture = material;
    materialHandle = material;
    textureHandle = static_cast<s32>(texture);
    return true;
}

// Points a slot's colour at a built material and records both handles so that
// DestroyReplacementMaterial can find the slot later. A slot out of range, or one whose key is
// still 0, is refused. The slot's former material is not released, only replaced in the record.
bool ManagerTenuraKyv::AssignReplacementTexture(s32 slot, s16 materialHandle, s32 textureHandle)
{
    if (slot < 0 || slot >= static_cast<s32>(kReplacementSlots) ||
        s_ReplacementTextureLookup[slot].rgbKey == 0)
        return false;
    TenuraKyvReplacementInfo& info = s_ReplacementTextureLookup[slot];
    info.materialHandle = materialHandle;
    info.textureHandle = textureHandle;
    // No material (a picture not built yet): the colour shows its secondary
    // material, not nothing.
    if (materialHandle < 0)
        Mirel::Kyv::KyvReplacementRegistry::UnregisterReplacementMaterialByRGB(info.rgbKey);
    else
        Mirel::Kyv::KyvReplacementRegistry::RegisterReplacementMaterialByRGB(info.rgbKey, materialHandle);
    return true;
}

// Releases a pair made by BuildReplacementMaterial, after detaching the slots that show it. Both
// handles must be real: the check also keeps the loop from matching slots already cleared to -1.
bool ManagerTenuraKyv::DestroyReplacementMaterial(s16 materialHandle, s32 textureHandle)
{
    if (materialHandle < 0 || textureHandle == -1)
        return false;
    for (TenuraKyvReplacementInfo& info : s_ReplacementTextureLookup)
    {
        // Either handle is enough for a match, and the loop runs on after a hit because the same
        // picture may be assigned to several slots.
        if (info.materialHandle != materialHandle && info.textureHandle != textureHandle)
            continue;
        info.materialHandle = -1;
        info.textureHandle = -1;
        // The colour is detached before the material is released below, so the registry does not
        // keep a mapping to a material that is gone.
        Mirel::Kyv::KyvReplacementRegistry::UnregisterReplacementMaterialByRGB(info.rgbKey);
    }
    long texture = TextureHandle(textureHandle);
    if (EngineTexture* record = EngineTextureManager::FromHandle(texture))
        record->FirstMatUsesTexture = -1;
    short material = materialHandle;
    static_cast<void>(LayerManager::UnRegister_Material(material));
    static_cast<void>(EngineTextureManager::UnRegister_Texture(texture));
    return true;
}

// Announces the player and the tile the player state holds at the time of the call. Without a
// player or a tile no message is shown.
void ManagerTenuraKyv::ProcessBeginPlayerMove(const Tenz::cTQPlayerState* current)
{
    const cTQTile* tile = current != nullptr ? current->GetCurrentTile() : nullptr;
    if (tile == nullptr)
        return;
    Tenz::gTQGameSceneMessageBox.DisplayMessagePopup(
        "T_CurrentPlayerMovingTo",
        {Tenz::Locale::StringParam(current->GetName()), Tenz::Locale::StringParam(tile->GetName())}, true);
}

void ManagerTenuraKyv::ProcessPlayerReachedDestination(const Tenz::cTQPlayerState* current)
{
    const cTQTile* tile = current != nullptr ? current->GetCurrentTile() : nullptr;
    if (tile == nullptr)
        return;
    // Keeps the tile's id, not a pointer, so the value does not depend on the tile object's
    // lifetime.
    m_DeedShown = static_cast<s32>(tile->GetTileID());
    SceneLog::Write("hud deed %d", static_cast<int>(m_DeedShown));
}

// Stores the newest press at the front and drops the oldest from the back once the queue exceeds
// kMaxQueuedButtons. Both bounds are exclusive, so kButtonTotal can never be a stored press and is
// free to mean an empty queue.
bool ManagerTenuraKyv::SetLastButtonPressed(s32 button)
{
    if (button <= kNoButtonOnStack || button >= kButtonTotal)
        return false;
    m_ButtonPresses.push_front(button);
    if (m_ButtonPresses.size() > kMaxQueuedButtons)
        m_ButtonPresses.pop_back();
    return true;
}

s32 ManagerTenuraKyv::GetLastButtonPressed() const
{
    return m_ButtonPresses.empty() ? kButtonTotal : m_ButtonPresses.front();
}

s32 ManagerTenuraKyv::GetLastButtonPressAndClearQueue()
{
    const s32 button = GetLastButtonPressed();
    m_ButtonPresses.clear();
    return button;
}

// Consumes the queue only on a match; otherwise the presses stay for another caller to test.
// Asking for kButtonTotal on an empty queue answers true.
bool ManagerTenuraKyv::IsLastButtonPressClearQueue(s32 button)
{
    if (GetLastButtonPressed() != button)
        return false;
    m_ButtonPresses.clear();
    return true;
}

// The new module replaces the old one in either case. False therefore means a bad screen number or
// a slot that was already taken, not that the module was turned away.
bool ManagerTenuraKyv::RegisterScreenModule(s32 screen, ModuleBase* module)
{
    if (screen < 0 || screen >= kMaxScreens)
        return false;
    const bool wasEmpty = s_ScreenModules[screen] == nullptr;
    s_ScreenModules[screen] = module;
    return wasEmpty;
}

bool ManagerTenuraKyv::DeregisterScreenModule(s32 screen)
{
    if (screen < 0 || screen >= kMaxScreens)
        return false;
    const bool held = s_ScreenModules[screen] != nullptr;
    s_ScreenModules[screen] = nullptr;
    return held;
}

// Accepts states from UISCREENSTATE_OPENED to UISCREENSTATE_CLOSED inclusive, and relies on those
// enumerators being the ends of the range. Only screens below kStatedScreens have a state, whereas
// the module table goes up to kMaxScreens.
bool ManagerTenuraKyv::SetUiScreenState(s32 screen, s32 state)
{
    if (screen < 0 || screen >= kStatedScreens || state < UISCREENSTATE_OPENED ||
        state > UISCREENSTATE_CLOSED)
        return false;
    m_ScreenState[screen] = state;
    return true;
}

s32 ManagerTenuraKyv::GetUiScreenState(s32 screen) const
{
    return screen >= 0 && screen < kStatedScreens ? m_ScreenState[screen] : UISCREENSTATE_INVALID;
}

// Screens from kStatedScreens up have no recorded state and count as closed, so waiting on one
// does not hang. A negative screen reads as UISCREENSTATE_INVALID and so is not closed.
bool ManagerTenuraKyv::HasUiScreenClosed(s32 screen) const
{
    return screen >= kStatedScreens || GetUiScreenState(screen) == UISCREENSTATE_CLOSED;
}

// The state becomes opened only after the movie has accepted the call; a refusal leaves the
// earlier state standing.
bool ManagerTenuraKyv::CallOpenScreen(s32 screen)
{
    if (screen < 0 || screen >= kStatedScreens || s_ScreenMovieCall == nullptr)
        return false;
    if (!s_ScreenMovieCall(screen, "OpenScreen"))
        return false;
    m_ScreenState[screen] = UISCREENSTATE_OPENED;
    return true;
}

bool ManagerTenuraKyv::CallCloseScreen(s32 screen)
{
    if (screen < 0 || screen >= kStatedScreens)
        return false;
    // Unlike opening, the state changes before the movie is called and stays pending even when the
    // call fails. The step to closed has to come through SetUiScreenState.
    m_ScreenState[screen] = UISCREENSTATE_PENDING_CLOSE;
    return s_ScreenMovieCall != nullptr && s_ScreenMovieCall(screen, "CloseScreen");
}

namespace
{
// The in-game menu states: pausing and its options are not front-end menus.
bool IsUnstackedMenuState(s32 state)
{
    return state == 6 || state == 17;
}
} // namespace

// Only a repeat of the top state is dropped: pushing 3, 3 stores one entry, while 3, 12, 3 stores
// three. A state outside 0 to kNoMenuState - 1 is not stored, but the title is still sent again.
void ManagerTenuraKyv::PushMenuState(s32 state)
{
    if (IsUnstackedMenuState(state))
        return;
    if ((m_MenuStack.empty() || m_MenuStack.back() != state) && state >= 0 && state < kNoMenuState)
        m_MenuStack.push_back(state);
    SetFrontendBackgroundTitle();
}

// Asks the avatar manager anew at each call and keeps the answer in the member. Without an avatar
// manager the database counts as not corrupt.
bool ManagerTenuraKyv::IsCorruptPersonaDatabase()
{
    const ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton();
    m_IsPersonaDatabaseCorrupt = avatars != nullptr && avatars->IsPersonaDatabaseCorrupt();
    return m_IsPersonaDatabaseCorrupt;
}

// Removes whatever is on top; the argument only decides whether the call is ignored, and must be
// one of the unstacked states for that. The removed state is also kept as the previous menu state.
// An empty stack gives kNoMenuState and leaves the previous state as it was.
s32 ManagerTenuraKyv::PopMenuState(s32 state)
{
    if (IsUnstackedMenuState(state))
        return kNoMenuState;
    s32 popped = kNoMenuState;
    if (!m_MenuStack.empty())
    {
        popped = m_PreviousMenuState = m_MenuStack.back();
        m_MenuStack.pop_back();
    }
    SetFrontendBackgroundTitle();
    return popped;
}

const char* ManagerTenuraKyv::GetMenuStateTitleId(s32 state)
{
    // Indexed by menu state, so the order is fixed. The two null entries, 6 and 17, are the states
    // PushMenuState never stacks; 7 and 10 share one title.
    static constexpr const char* kTitles[kNoMenuState] = {
        "T_MenuStateInitialMainMenu",
        "T_MenuStateOnlineMainMenu",
        "T_MenuStateStoreMenu",
        "T_MenuStateGameSetupMenu",
        "T_MenuStateGameSetupRulesMenu",
        "T_MenuStateHouseRulesMenu",
        nullptr,
        "T_MenuStateCreateGameMenu",
        "T_MenuStateConnectGameLobbyMenu",
        "T_MenuStateConnectGameMenu",
        "T_MenuStateCreateGameMenu",
        "T_MenuStateOnlineLobbyMenu",
        "T_MenuStateSavedGameMenu",
        "T_MenuStateProfileMenu",
        "T_MenuStateOptionsMenu",
        "T_MenuStateBonusMenu",
        "T_MenuStateOnlineBrowserMenu",
        nullptr,
        "T_MenuStateOnlineGameSetupMenu",
        "T_MenuStateOnlineGameSetupRulesMenu",
        "T_MenuStatePrepareBrowser",
        "T_MenuStateOnlineLeaderboard",
        "T_MenuStateOnlineQuickmatch",
        "T_MenuStateOnlineInvite",
        "T_MenuStateSelectTokens",
        "T_MenuStateSetupPlayers",
        "T_MenuStateOnlineSelectTokens",
        "T_MenuStateOnlineSelectPlayers",
        "T_MenuStateEnterRulesetName",
    };
    return state >= 0 && state < kNoMenuState ? kTitles[state] : nullptr;
}

// Joins the titles from the top of the stack down, with the current menu highlighted. A stack of 0
// then 3 gives the game set-up title in colour, a separator, then the main menu title. An empty
// stack sends an empty title.
void ManagerTenuraKyv::SetFrontendBackgroundTitle()
{
    std::u16string title;
    bool first = true;
    for (auto it = m_MenuStack.rbegin(); it != m_MenuStack.rend(); ++it)
    {
        const char* id = GetMenuStateTitleId(*it);
        const char16_t* text = id != nullptr ? TenuraProfileHooks().GetString(id) : nullptr;
        // Skipped before the flag is cleared, so when the top state has no text the next one down
        // takes the highlight and no separator leads the line.
        if (text == nullptr)
            continue;
        if (first)
            title.append(u"\\CFFFF00").append(text).append(u"\\S");
        else
            title.append(u"\\[MENU_SEPARATOR]").append(text);
        first = false;
    }
    SetMenuBackgroundTitle(title.c_str());
}

void ManagerTenuraKyv::SetMenuBackgroundTitle(const char* title)
{
    if (s_ScreenMovieTextCall != nullptr)
        static_cast<void>(s_ScreenMovieTextCall(kMenuBackgroundScreen, "SetNewTitle", "%s", title));
}

// The format differs from the narrow overload because the argument passes through as 16-bit text;
// format and character type have to be changed together.
void ManagerTenuraKyv::SetMenuBackgroundTitle(const char16_t* title)
{
    if (s_ScreenMovieTextCall != nullptr)
        static_cast<void>(s_ScreenMovieTextCall(kMenuBackgroundScreen, "SetNewTitle", "%L", title));
}

// Kind 0 shows the callouts, 1 updates them and 2 hides them; other kinds do nothing. The value is
// sent as decimal text and is ignored when hiding.
void ManagerTenuraKyv::GenericKyvCallback(s32 kind, s32 value)
{
    if (kind == 0 || kind == 1)
    {
        if (s_ScreenMovieTextCall != nullptr)
            static_cast<void>(s_ScreenMovieTextCall(kMenuBackgroundScreen,
                                                    kind == 0 ? "ShowCallouts" : "UpdateCallouts", "%s",
                                                    std::to_string(value).c_str()));
    }
    else if (kind == 2 && s_ScreenMovieCall != nullptr)
    {
        static_cast<void>(s_ScreenMovieCall(kMenuBackgroundScreen, "HideCallouts"));
    }
}

ModuleBase* ManagerTenuraKyv::FindFirstModuleKYVScreen(s32 screen)
{
    // Only the first entity the iterator yields is searched, so the screen modules have to sit on
    // that one entity to be found.
    const ManagerEntity::iterator it(MakeKindOfBits({KindOf::KINDOF_HUD_KYVSCREEN}), MatchAnyBits);
    const Entity* entity = it.GetEntity();
    if (entity == nullptr || screen < 0)
        return nullptr;
    for (auto m = entity->GetModuleMapLowerBound(KindOf::KINDOF_HUD_KYVSCREEN);
         m != entity->GetModuleMapUpperBound(KindOf::KINDOF_HUD_KYVSCREEN); ++m)
    {
        // A module that is not a screen stream is passed over. Whatever is returned has passed
        // this cast, which is why the callers can cast to a reference without a check.
        const auto* stream = dynamic_cast<const IKyvScreenStream*>(m->second);
        if (stream != nullptr && stream->GetScreen() == static_cast<u32>(screen))
            return m->second;
    }
    return nullptr;
}

bool ManagerTenuraKyv::LoadKyvScreenEvent(s32 screen)
{
    ModuleBase* module = FindFirstModuleKYVScreen(screen);
    if (module == nullptr)
        return false;
    // A loaded screen is not activated a second time. True means the module was found, not that
    // loading has finished; IsKyvScreenEventLoaded tells that.
    if (!dynamic_cast<const IKyvScreenStream&>(*module).IsLoaded())
        module->Activate(false);
    return true;
}

bool ManagerTenuraKyv::UnloadKyvScreenEvent(s32 screen)
{
    ModuleBase* module = FindFirstModuleKYVScreen(screen);
    if (module == nullptr)
        return false;
    module->Deactivate();
    return true;
}

bool ManagerTenuraKyv::IsKyvScreenEventLoaded(s32 screen)
{
    const ModuleBase* module = FindFirstModuleKYVScreen(screen);
    return module != nullptr && dynamic_cast<const IKyvScreenStream&>(*module).IsLoaded();
}

// Not the opposite of IsKyvScreenEventLoaded: when no module is found, both answer false.
bool ManagerTenuraKyv::IsKyvScreenEventUnloaded(s32 screen)
{
    const ModuleBase* module = FindFirstModuleKYVScreen(screen);
    return module != nullptr && dynamic_cast<const IKyvScreenStream&>(*module).IsUnloaded();
}

namespace
{
constexpr int kKeepDiscActiveOpenMode = 17;
constexpr int kKeepDiscActivePriority = 100;
} // namespace

eCallResult ManagerTenuraKyv::SimUpdate(const cTime& time)
{
    UpdateKeepDiscActive(time);
    return eCALL_SUCCESS;
}

// Begins the cycle of open, size, reads and close that UpdateKeepDiscActive carries on. A call
// during a running cycle is ignored, its duration included. A duration of 0 sets no time limit, so
// the reads go on to the end of the file.
void ManagerTenuraKyv::StartKeepDiscActive(s32 durationMs)
{
    if (m_KeepDiscActiveState != KEEPDISCACTIVESTATE_INACTIVE)
        return;
    m_FileOpHandle =
        FILESYS_open(kKeepDiscActiveFile, kKeepDiscActiveOpenMode, kKeepDiscActivePriority, nullptr);
    m_KeepDiscActiveFileHandle = 0;
    m_ActiveFileSize = 0;
    m_ActiveFileSizeRead = 0;
    m_KeepActiveDuration = durationMs;
    m_KeepDiscActiveState = KEEPDISCACTIVESTATE_OPENING;
}

// Moves the cycle on by one step per call without blocking: it either waits for, or finishes, the
// outstanding operation, or else issues the next read. The states only say what the finished
// operation was for.
void ManagerTenuraKyv::UpdateKeepDiscActive(const cTime& now)
{
    if (m_KeepDiscActiveState == KEEPDISCACTIVESTATE_INACTIVE)
        return;
    if (m_FileOpHandle != 0)
    {
        const int status = FILESYS_opstatus(m_FileOpHandle);
        if (status == FILESYS_STATUS_PENDING)
            return;
        if (status != FILESYS_STATUS_DONE)
        {
            // Failed, cancelled or unknown: nothing more will come of it. An
            // open file is still closed.
            static_cast<void>(FILESYS_completeop(m_FileOpHandle));
            m_FileOpHandle = 0;
            if (m_KeepDiscActiveState == KEEPDISCACTIVESTATE_CLOSING)
                m_KeepDiscActiveFileHandle = 0;
            // A zero file handle means the open itself failed, so there is nothing to close.
            if (m_KeepDiscActiveFileHandle == 0)
                m_KeepDiscActiveState = KEEPDISCACTIVESTATE_INACTIVE;
            else
                CloseKeepDiscActiveFile();
            return;
        }
        const unsigned long long result = FILESYS_completeop64(m_FileOpHandle);
        m_FileOpHandle = 0;
        switch (m_KeepDiscActiveState)
        {
        case KEEPDISCACTIVESTATE_OPENING:
            // The time limit runs from the moment the open completes, so a slow open does not use
            // it up.
            m_KeepActiveTime = now;
            m_KeepDiscActiveFileHandle = static_cast<s32>(result);
            // If the open gave no file, no size is asked for and the size stays 0. The next update
            // then finds the end reached and goes inactive through EndKeepDiscActive.
            if (m_KeepDiscActiveFileHandle != 0)
                m_FileOpHandle = FILESYS_size(m_KeepDiscActiveFileHandle, kKeepDiscActivePriority, nullptr);
            m_KeepDiscActiveState = KEEPDISCACTIVESTATE_GETTINGSIZE;
            break;
        case KEEPDISCACTIVESTATE_GETTINGSIZE:
            // The read offset has 32 bits, so a larger size is clamped: a file of 0x100000000
            // bytes is treated as 0xFFFFFFFF.
            m_ActiveFileSize = result > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(result);
            m_ActiveFileSizeRead = 0;
            m_KeepDiscActiveState = KEEPDISCACTIVESTATE_READING;
            break;
        // When a size query or a read was pending instead, the file handle is already set and the
        // result is ignored.
        case KEEPDISCACTIVESTATE_STARTINGCLOSE:
            // Ended while the open was pending: the open's answer is the file.
            if (m_KeepDiscActiveFileHandle == 0)
                m_KeepDiscActiveFileHandle = static_cast<s32>(result);
            if (m_KeepDiscActiveFileHandle != 0)
                CloseKeepDiscActiveFile();
            else
                m_KeepDiscActiveState = KEEPDISCACTIVESTATE_INACTIVE;
            break;
        case KEEPDISCACTIVESTATE_CLOSING:
            m_KeepDiscActiveState = KEEPDISCACTIVESTATE_INACTIVE;
            break;
        default: // a read finished
            break;
        }
        return;
    }
    const bool timeUp = m_KeepActiveDuration != 0 && (now - m_KeepActiveTime).ToMs() >= m_KeepActiveDuration;
    // The sum is made in 64 bits so that it cannot wrap near the top of the range. The test
    // includes equality: a file of exactly kKeepDiscActiveReadSize bytes ends without one read, as
    // does an empty file.
    if (timeUp || static_cast<u64>(m_ActiveFileSizeRead) + kKeepDiscActiveReadSize >= m_ActiveFileSize)
    {
        EndKeepDiscActive();
        return;
    }
    m_FileOpHandle = FILESYS_readlarge(m_KeepDiscActiveFileHandle, m_ActiveFileSizeRead, m_ActiveFileBuffer,
                                       kKeepDiscActiveReadSize, kKeepDiscActivePriority, nullptr);
    // The offset advances by the stride when the read is issued, whatever the read later returns.
    // Nothing here looks at the bytes; the reading itself is the purpose.
    m_ActiveFileSizeRead += kKeepDiscActiveStride;
}

// Ends the cycle without blocking and may be called repeatedly, since an inactive or closing cycle
// is left alone. After it the updates must go on until the state is inactive, or the file stays
// open.
void ManagerTenuraKyv::EndKeepDiscActive()
{
    switch (m_KeepDiscActiveState)
    {
    case KEEPDISCACTIVESTATE_INACTIVE:
    case KEEPDISCACTIVESTATE_STARTINGCLOSE:
    case KEEPDISCACTIVESTATE_CLOSING:
        return;
    default:
        break;
    }
    if (m_FileOpHandle != 0)
        // The close follows the pending operation (an open still pending
        // included: its file is closed once it arrives).
        m_KeepDiscActiveState = KEEPDISCACTIVESTATE_STARTINGCLOSE;
    else if (m_KeepDiscActiveFileHandle == 0)
        m_KeepDiscActiveState = KEEPDISCACTIVESTATE_INACTIVE;
    else
        CloseKeepDiscActiveFile();
}

// The blocking counterpart of EndKeepDiscActive, for when no further update will come.
void ManagerTenuraKyv::AbandonKeepDiscActive()
{
    // A pending read writes into this object: it is cancelled and waited for,
    // and whatever file is open (an open that finished included) is closed.
    if (m_FileOpHandle != 0)
    {
        FILESYS_cancelop(m_FileOpHandle);
        const int status = FILESYS_waitop(m_FileOpHandle);
        const unsigned long long result = FILESYS_completeop64(m_FileOpHandle);
        m_FileOpHandle = 0;
        if (m_KeepDiscActiveState == KEEPDISCACTIVESTATE_CLOSING)
            m_KeepDiscActiveFileHandle = 0;
        else if (status == FILESYS_STATUS_DONE && m_KeepDiscActiveFileHandle == 0 &&
                 (m_KeepDiscActiveState == KEEPDISCACTIVESTATE_OPENING ||
                  m_KeepDiscActiveState == KEEPDISCACTIVESTATE_STARTINGCLOSE))
            m_KeepDiscActiveFileHandle = static_cast<s32>(result);
    }
    if (m_KeepDiscActiveFileHandle != 0)
        static_cast<void>(FILESYS_closesync(m_KeepDiscActiveFileHandle, kKeepDiscActivePriority));
    m_KeepDiscActiveFileHandle = 0;
    m_KeepDiscActiveState = KEEPDISCACTIVESTATE_INACTIVE;
}

// Needs an open file and no outstanding operation, as it overwrites the operation handle. The file
// handle is cleared at once so that no other path closes it again. If no close operation could be
// started, the cycle ends immediately.
void ManagerTenuraKyv::CloseKeepDiscActiveFile()
{
    m_FileOpHandle = FILESYS_close(m_KeepDiscActiveFileHandle, kKeepDiscActivePriority, nullptr);
    m_KeepDiscActiveFileHandle = 0;
    m_KeepDiscActiveState = m_FileOpHandle != 0 ? KEEPDISCACTIVESTATE_CLOSING : KEEPDISCACTIVESTATE_INACTIVE;
}

// Kinds up to TENURA_HUD_EMOTICON_TYPE_CONFUSED play at once; higher kinds wait until more than
// kEmoticonRepeatMs has passed for that player. The wait is per player, not per kind, and a low
// kind restarts it too.
void ManagerTenuraKyv::UpdateEmoticonStatus(s32 player, s32 kind, const cTime& now)
{
    constexpr s32 kPlayers =
        static_cast<s32>(sizeof m_PlayerEmoticonStartTime / sizeof m_PlayerEmoticonStartTime[0]);
    if (player < 0 || player >= kPlayers)
        return;
    cTime& shown = m_PlayerEmoticonStartTime[player];
    if (kind > TENURA_HUD_EMOTICON_TYPE_CONFUSED)
    {
        // The short way round the clock's wrap: a clock that went back counts
        // as long enough.
        const s64 since = cTime::TicksToMs((now - shown).m_Ticks);
        // A refused emoticon leaves the start time alone, so repeated requests do not prolong the
        // wait.
        if (since >= 0 && since <= kEmoticonRepeatMs)
            return;
    }
    PlayLocalEmoticonAndSendToOtherMachines(player, kind);
    shown = now;
}

void ManagerTenuraKyv::PlayEmoticon(s32 player, s32 kind)
{
    BoardScreens().ShowEmoticon(player, kind);
}

} // namespace Entities
