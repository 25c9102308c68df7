/*
 * Drives the game set-up movie through its board page and its rules page. InitialMapSetup sends
 * the boards and fills a five-entry picture carousel, which Update completes as previews stream in
 * and ShiftBoardCarouselTextures scrolls; InitialRulesSetup sends the named rule sets and the
 * chosen one. The movie answers through the natives at the end, which call the module and mostly
 * queue a button with the UI manager. The pages share two flags, one set by a cancel and one held
 * during a deletion, which decide whether a press is accepted. Replacement materials belong to the
 * carousel entries and must be destroyed before an entry is dropped.
 */
#include "ui/ModuleMenuGameSetup.h"

#include <cstring>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntityUnlock.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "rules/state/Locale.h"
#include "text/StringManager.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;
using RuleSet = cTenuraProfileRecords::ClassicRuleSet;

void Call(const char* function)
{
    UIScreenManager::CallKyvFunctionNoArg(ModuleMenuGameSetup::kScreenId, function);
}

void CallInt(const char* function, s32 value)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(ModuleMenuGameSetup::kScreenId, function, "%d",
                                                   static_cast<int>(value));
}

ManagerTenuraGameLauncher* Launcher()
{
    return ManagerTenuraGameLauncher::GetSingleton();
}

// The description of built-in set i from its template: a text id, a
// formatted one stored as dynamic text, or null.
const char* BuiltInDescription(const RuleSet& set)
{
    StringManager::Manager& strings = *StringManager::Manager::GetMe();
    const auto formatted = [&](const char* format, std::initializer_list<Tenz::Locale::Param> parameters,
                               const char* id) -> const char*
    {
        // A failed format must not leave the buffer's contents to be stored, so the text is cut to
        // empty and the id is still given out.
        char16_t text[StringManager::Manager::kWideStringChars];
        if (!Tenz::Locale::Format(text, StringManager::Manager::kWideStringChars, strings.GetString(format),
                                  parameters))
            text[0] = 0;
        static_cast<void>(strings.AddOrUpdateDynamicString(id, text));
        // The caller gets the id, a string literal that outlives this call, and not the local
        // buffer.
        return id;
    };
    // The choice goes by the template the set was made from, not by its position in the list.
    switch (set.mTemplateSet)
    {
    case 0:
        return formatted("T_StandardTenura_Desc",
                         {Tenz::Locale::MoneyParam(set.mStartCash), Tenz::Locale::MoneyParam(set.mSalary)},
                         "T_StandardTenura_UserDesc");
    case 1:
        return "T_SpeedDie_Desc";
    case 2:
        return "T_ShortGame_Desc";
    case 3:
        return "T_BullMarket_Desc";
    case 4:
        return "T_Jackpot_Desc";
    case 5:
        return formatted("T_FastDeal_Desc", {Tenz::Locale::MoneyParam(set.mFreeParkingPayout)},
                         "T_FastDeal_UserDesc");
    default:
        return nullptr;
    }
}

} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleMenuGameSetup, ModuleMenuGameSetup)

ModuleMenuGameSetup::ModuleMenuGameSetup(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
}

ModuleMenuGameSetup::~ModuleMenuGameSetup()
{
    // The entries hold only handles, so letting the vector go would not destroy the materials
    // behind them.
    PurgeAllTextures();
}

ModuleMenuGameSetup* ModuleMenuGameSetup::GetModule()
{
    return dynamic_cast<ModuleMenuGameSetup*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

void ModuleMenuGameSetup::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PLAYER_SIGNIN, this);
}

bool ModuleMenuGameSetup::HandleMessage(const Message& message, u32 sender)
{
    // A player signing in while the rules page is up: the page is rebuilt
    // for the current profile once the movie has closed it.
    const ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    if (message.GetId() == KilnorMessage::MESSAGE_PLAYER_SIGNIN && kyv != nullptr &&
        (kyv->GetCurrentMenuState() == ManagerTenuraKyv::kGameSetupRulesMenu ||
         kyv->GetCurrentMenuState() == ManagerTenuraKyv::kOnlineGameSetupRulesMenu))
    {
        // Closing takes time: the movie reports the end through ScreenIsClosed, and
        // ScreenIsFinishedClosing then sees the flag set here and rebuilds the page.
        Call("CloseScreen");
        m_WaitingToReopenRulesList = true;
    }
    // The base's answer is dropped; this module reports true for handled and unhandled messages
    // alike.
    static_cast<void>(ModuleKyvScreenBase::HandleMessage(message, sender));
    return true;
}

bool ModuleMenuGameSetup::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleMenuGameSetupGet", typeHash,
                                                                 attribute, out);
}

bool ModuleMenuGameSetup::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleMenuGameSetupSet", typeHash,
                                                                 attribute, value);
}

s32 ModuleMenuGameSetup::Update(const cTime& time)
{
    static_cast<void>(ModuleKyvScreenBase::Update(time));
    const ManagerTenuraGameLauncher* launcher = Launcher();
    // Nothing is built while the module is not activated; entries keep their state and are picked
    // up on a later update.
    if (!IsActivated() || launcher == nullptr)
        return 0;
    // An entry's picture is built once its board's preview has streamed in,
    // at most one a frame; its lock status goes to the movie then, once.
    bool built = false;
    for (GameSetupTextureInfo& entry : m_TextureInfo)
    {
        // An entry is left alone when it is complete or when its preview is still on the way. One
        // with a ready preview but no material is tried again on each update.
        if ((entry.HasMaterial() && entry.previewLoaded) ||
            !launcher->IsBoardPreviewReady(entry.carouselIndex))
            continue;
        entry.previewLoaded = true;
        if (!built && !entry.HasMaterial() && entry.carouselIndex < launcher->m_BoardInfos.size())
        {
            s16 material = -1;
            s32 texture = -1;
            // built is set only on success, so when one entry's material fails, the next ready
            // entry may still be tried in the same update.
            if (ManagerTenuraKyv::BuildReplacementMaterial(
                    launcher->m_BoardInfos[entry.carouselIndex].previewTextureName.c_str(), material,
                    texture))
            {
                // The signed handle is kept as unsigned: -1 becomes 0xFFFF, which is kNoMaterial.
                // ReplaceTextures and DestroyMaterial cast it back.
                entry.mHandle = static_cast<u16>(material);
                entry.tHandle = texture;
                built = true;
            }
        }
        if (entry.lockStatusSent)
            continue;
        // The flag belongs to the entry, not to the board. A board that scrolls out and returns
        // gets a new entry, and its lock status is sent again.
        entry.lockStatusSent = true;
        // The unlocks are brought up to date before IsBoardLocked is read, so that the movie is
        // told the current state.
        if (ManagerEntityUnlock* unlocks = ManagerEntityUnlock::GetSingleton())
            unlocks->FixUpUnlocks();
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateLockStatus", "%d%d",
                                                       static_cast<int>(entry.carouselIndex),
                                                       launcher->IsBoardLocked(entry.carouselIndex) ? 1 : 0);
    }
    // Once after the loop is enough, since the call assigns the slots of all entries anew.
    if (built)
        ReplaceTextures();
    return 0;
}

GameSetupTextureInfo ModuleMenuGameSetup::Entry(u32 board) const
{
    GameSetupTextureInfo entry;
    entry.carouselIndex = board;
    ManagerTenuraGameLauncher* launcher = Launcher();
    // A preview that is ready already is only noted here. The entry still has no material, so
    // Update picks it up and builds one.
    entry.previewLoaded = launcher != nullptr && launcher->IsBoardPreviewReady(board);
    if (launcher != nullptr && !entry.previewLoaded)
        launcher->LoadBoardPreviewStream(static_cast<s32>(board));
    return entry;
}

bool ModuleMenuGameSetup::InitialMapSetup()
{
    ManagerTenuraGameLauncher* launcher = Launcher();
    m_CurrentBoardIndex = 0;
    m_NumBoards = launcher != nullptr ? static_cast<u32>(launcher->m_BoardInfos.size()) : 0;
    m_TextureInfo.clear();
    m_MapScreenClosed = false;
    if (launcher == nullptr)
        return true;
    // Boards are known by their position from here on, so the sort has to come before the names,
    // lock states and carousel indexes are taken from the list.
    launcher->SortBoards();
    for (u32 board = 0; board < m_NumBoards; ++board)
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetMapAsset", "%s%d",
                                                       launcher->m_BoardInfos[board].boardName.c_str(),
                                                       launcher->IsBoardLocked(board) ? 1 : 0);
    CallInt("SetOnlineStatus", 1);
    const ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    const s32 previous = kyv != nullptr ? kyv->GetPreviousMenuStackState() : ManagerTenuraKyv::kNoMenuState;
    const bool fromRules = previous == ManagerTenuraKyv::kGameSetupRulesMenu ||
                           previous == ManagerTenuraKyv::kOnlineGameSetupRulesMenu;
    // Coming back from a rules page keeps the board chosen before; from elsewhere the carousel
    // starts at board 0.
    const u32 center = fromRules ? launcher->GetSelectedBoard() : 0;
    CallInt("SetActiveMap", static_cast<s32>(center));
    LoadInitialTextures(center);
    return true;
}

void ModuleMenuGameSetup::LoadInitialTextures(u32 center)
{
    // With no boards the remainders below would divide by zero.
    if (m_NumBoards == 0)
        return;
    // Starts two boards before the centre, which puts the centre in the middle of the five. With 7
    // boards and centre 0, board goes 0, 6, 5 and the entries are 5, 6, 0, 1, 2. With fewer than
    // five boards some repeat: 3 boards and centre 0 give 1, 2, 0, 1, 2. The entries are appended,
    // so the list must be empty on entry, as InitialMapSetup leaves it.
    u32 board = center % m_NumBoards;
    for (u32 back = 0; back < 2; ++back)
        board = board == 0 ? m_NumBoards - 1 : board - 1;
    for (u32 i = 0; i < kCarouselEntries; ++i)
    {
        m_TextureInfo.push_back(Entry(board));
        board = (board + 1) % m_NumBoards;
    }
    ManagerTenuraKyv::EnableReplacementTextures();
}

namespace
{
// An entry without a picture is refused, and nothing happens.
void DestroyMaterial(const GameSetupTextureInfo& entry)
{
    static_cast<void>(
        ManagerTenuraKyv::DestroyReplacementMaterial(static_cast<s16>(entry.mHandle), entry.tHandle));
}
} // namespace

void ModuleMenuGameSetup::ShiftBoardCarouselTextures(s32 direction)
{
    if (m_TextureInfo.empty() || m_NumBoards == 0)
        return;
    if (direction != 0)
    {
        // With 7 boards, the entries 5, 6, 0, 1, 2 become 6, 0, 1, 2, 3. The index is read before
        // the list changes.
        const u32 next = (m_TextureInfo.back().carouselIndex + 1) % m_NumBoards;
        DestroyMaterial(m_TextureInfo.front());
        m_TextureInfo.erase(m_TextureInfo.begin());
        m_TextureInfo.push_back(Entry(next));
    }
    else
    {
        const u32 first = m_TextureInfo.front().carouselIndex;
        // The index is unsigned, so board 0 needs its own case: 0 - 1 would wrap to a huge number
        // instead of the last board. From 5, 6, 0, 1, 2 with 7 boards the list becomes 4, 5, 6, 0,
        // 1.
        const u32 before = first == 0 ? m_NumBoards - 1 : first - 1;
        DestroyMaterial(m_TextureInfo.back());
        m_TextureInfo.pop_back();
        m_TextureInfo.insert(m_TextureInfo.begin(), Entry(before));
    }
    // Each remaining entry has moved by one position, so all the slots must be assigned again, not
    // just that of the new entry.
    ReplaceTextures();
}

void ModuleMenuGameSetup::ReplaceTextures()
{
    // Carousel position k shows replacement slot 8 + k; an entry without
    // its picture yet shows the waiting icon.
    for (u32 k = 0; k < m_TextureInfo.size() && k < kCarouselEntries; ++k)
    {
        const GameSetupTextureInfo& entry = m_TextureInfo[k];
        // An entry counts as having a picture only with both handles valid; otherwise -1 goes out
        // as its material.
        const s16 material = entry.HasMaterial() ? static_cast<s16>(entry.mHandle) : s16{-1};
        static_cast<void>(ManagerTenuraKyv::AssignReplacementTexture(static_cast<s32>(kFirstCarouselSlot + k),
                                                                     material, entry.tHandle));
    }
}

void ModuleMenuGameSetup::PurgeAllTextures()
{
    for (const GameSetupTextureInfo& entry : m_TextureInfo)
        DestroyMaterial(entry);
    // Emptying the list makes a second purge harmless. That happens in normal use, as the board
    // page's close, the screen's close and the destructor all come here.
    m_TextureInfo.clear();
}

void ModuleMenuGameSetup::MapScreenIsClosed()
{
    m_MapScreenClosed = true;
    PurgeAllTextures();
}

void ModuleMenuGameSetup::ScreenIsFinishedClosing()
{
    PurgeAllTextures();
    if (!m_WaitingToReopenRulesList)
        return;
    Call("SignOutReset");
    // The rule sets are sent before the page opens, so that it opens with the list of the profile
    // now signed in.
    static_cast<void>(InitialRulesSetup());
    Call("OpenRulesScreen");
    m_WaitingToReopenRulesList = false;
}

void ModuleMenuGameSetup::MapSelected(s32 board)
{
    if (ManagerTenuraGameLauncher* launcher = Launcher())
        launcher->SetSelectedBoard(static_cast<u32>(board));
    // A new board choice starts the rules page afresh and lifts the block that an earlier cancel
    // put on editing and deleting.
    m_CancelRulesPressed = false;
    m_InDeleteRules = false;
}

void ModuleMenuGameSetup::ContinueButtonPressed(s32 index)
{
    // The movie names one of the listed sets; any other number is not stored.
    cTenuraProfile::ClassicGameSlot* game = Tenura::GetClassicGameSlot();
    if (game != nullptr && index >= 0 && index < kListedRuleSets)
        game->SetRuleSetIdx(index);
}

bool ModuleMenuGameSetup::MakeCustomRules(s32 index)
{
    // False tells the native not to queue the custom button, so a late press after a cancel cannot
    // lead on to the editor.
    if (m_CancelRulesPressed)
        return false;
    ContinueButtonPressed(index);
    return true;
}

bool ModuleMenuGameSetup::CancelButtonPressed()
{
    if (m_InDeleteRules)
        return false;
    m_CancelRulesPressed = true;
    return true;
}

bool ModuleMenuGameSetup::InitialRulesSetup()
{
    CallInt("SetActiveGameType", 0);
    cTenuraProfile::ClassicGameSlot* game = Tenura::GetClassicGameSlot();
    if (game == nullptr)
        return true;
    char name[RuleSet::kNameLength] = " ";
    s32 listed = 0;
    for (; listed < kListedRuleSets; ++listed)
    {
        // The set's name field may be full and lack a terminator, so the length is measured with a
        // bound and a name is copied only when its terminator fits.
        const RuleSet& set = *game->GetRuleSet(listed);
        const size_t length = strnlen(set.mRulesName, RuleSet::kNameLength);
        // The first set without a name ends the list, so named sets must lie without gaps;
        // DeleteRuleSet closes the gap it makes.
        if (length == 0)
            break;
        // A name that fills the field has no end: the previous one stays.
        if (length < RuleSet::kNameLength)
            std::memcpy(name, set.mRulesName, length + 1);
        const char* description = listed < kBuiltInRuleSets ? BuiltInDescription(set) : "T_Custom";
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetRulesAsset", "%s%s", name, description);
    }
    // listed is now the number of sets sent. With six built-in sets and one custom set it is 7, so
    // indexes 0 to 6 stand and 7 or more fall back to 0. The loaded game's index and negative ones
    // do so too, as the movie has no row for them.
    if (game->GetRuleSetIdx() >= listed || game->GetRuleSetIdx() == cTenuraProfile::kLoadedGameRuleSet ||
        game->GetRuleSetIdx() < 0)
        game->SetRuleSetIdx(0);
    CallInt("SetActiveRuleSet", game->GetRuleSetIdx());
    CallInt("SetOnlineStatus", 1);
    return true;
}

void ModuleMenuGameSetup::DeleteRuleSet(s32 index)
{
    cTenuraProfile::ClassicGameSlot* game = Tenura::GetClassicGameSlot();
    if (index < kBuiltInRuleSets || index > cTenuraProfile::kLastCustomRuleSet || m_CancelRulesPressed ||
        game == nullptr)
        return;
    // While this is set CancelButtonPressed refuses, so a cancel cannot cut in on the move.
    m_InDeleteRules = true;
    // Runs upwards so that each set is copied down before it is overwritten itself. Deleting 7
    // copies 8 over 7, then 9 over 8, and so on to the last.
    for (s32 i = index; i < cTenuraProfile::kLastCustomRuleSet; ++i)
        *game->GetRuleSet(i) = *game->GetRuleSet(i + 1);
    // The loop copies and does not move, so without this reset the last set would stand in the
    // list twice.
    game->GetRuleSet(cTenuraProfile::kLastCustomRuleSet)->SetDefaults(RuleSet::kNumTemplates);
    // The set before the deleted one becomes current: deleting 8 selects 7, and deleting 6, the
    // first custom one, selects built-in set 5.
    game->SetRuleSetIdx(index - 1);
    // Saved only after the move and the new index are complete, so the profile is written in its
    // final state.
    ScreenModules::StartProfileAutoSave();
    m_InDeleteRules = false;
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ManagerTenuraKyv;
using Setup = Entities::ModuleMenuGameSetup;

void Queue(s32 button)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(button));
}

KyvValue* ScreenClosed(KyvValue*, int)
{
    // The UI manager hears of the close before the module does, because the module may open the
    // rules page again in the next call.
    UIScreenManager::SetUiScreenFinishedClosing(Setup::kScreenId);
    if (Setup* setup = Setup::GetModule())
        setup->ScreenIsFinishedClosing();
    return ScreenNatives::Undefined();
}

KyvValue* MapScreenClosed(KyvValue*, int)
{
    if (Setup* setup = Setup::GetModule())
        setup->MapScreenIsClosed();
    return ScreenNatives::Undefined();
}

KyvValue* MapCancelled(KyvValue*, int)
{
    if (Setup* setup = Setup::GetModule())
    {
        setup->MapSetupCancelled();
        Queue(Tenz::MENUGAMESETUP_MAP_CANCEL_PRESSED);
    }
    return ScreenNatives::Undefined();
}

KyvValue* Cancel(KyvValue*, int)
{
    // The button is queued only if the module accepts the cancel; during a deletion the press has
    // no effect.
    if (Setup* setup = Setup::GetModule(); setup != nullptr && setup->CancelButtonPressed())
        Queue(Tenz::MENUGAMESETUP_CANCEL_PRESSED);
    return ScreenNatives::Undefined();
}

KyvValue* Delete(KyvValue*, int)
{
    // No button is queued here, as deleting keeps the player on the page.
    if (Setup* setup = Setup::GetModule())
        setup->DeleteRuleSet(ScreenNatives::IntArgument(0));
    return ScreenNatives::Undefined();
}

KyvValue* Continue(KyvValue*, int)
{
    if (Setup* setup = Setup::GetModule())
    {
        // The set is stored before the button is queued, so whoever reacts to the button finds the
        // new choice in the profile.
        setup->ContinueButtonPressed(ScreenNatives::IntArgument(0));
        Queue(Tenz::MENUGAMESETUP_CONTINUE_PRESSED);
    }
    return ScreenNatives::Undefined();
}

KyvValue* UpdateMapIcons(KyvValue*, int)
{
    // The argument is the scroll direction: 0 goes back one board, other values go forward.
    if (Setup* setup = Setup::GetModule())
        setup->ShiftBoardCarouselTextures(ScreenNatives::IntArgument(0));
    return ScreenNatives::Undefined();
}

KyvValue* MapSelected(KyvValue*, int)
{
    if (Setup* setup = Setup::GetModule())
    {
        setup->MapSelected(ScreenNatives::IntArgument(0));
        Queue(Tenz::MENUGAMESETUP_MAP_CONTINUE_PRESSED);
    }
    return ScreenNatives::Undefined();
}

KyvValue* CustomRules(KyvValue*, int)
{
    if (Setup* setup = Setup::GetModule();
        setup != nullptr && setup->MakeCustomRules(ScreenNatives::IntArgument(0)))
        Queue(Tenz::MENUGAMESETUP_CUSTOMBUTTON);
    return ScreenNatives::Undefined();
}

} // namespace

void UIMenuGameSetup::Initialize()
{
    static constexpr ScreenNatives::Native kSetupNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenClosed},
        {"MapScreenIsClosed", &MapScreenClosed},
        {"MapSetupCancelled", &MapCancelled},
        {"CancelButtonPressed", &Cancel},
        {"DeleteRuleSet", &Delete},
        {"ContinueButtonPressed", &Continue},
        {"UpdateMapIcons", &UpdateMapIcons},
        {"MapSelected", &MapSelected},
        {"MakeCustomRules", &CustomRules},
    };
    ScreenNatives::SetFunctions(*this, kSetupNatives);
}

bool UIMenuGameSetup::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIMenuGameSetup>();
}

} // namespace Mirel::UI
