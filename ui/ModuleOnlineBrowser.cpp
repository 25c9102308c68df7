/*
 * Keeps the list of open games behind the online browser and mirrors it into the movie. Games come
 * in through HandleMessage, are stored in m_LobbyData and go out as rows through SendRow, once on
 * arrival and again whenever UpdateCategory replays the list. m_IsActive gates the messages and
 * both ways of leaving: InitialOnlineBrowserSetup raises it and Close drops it, so the set-up must
 * run before a game can be taken in. The movie's calls reach the module through the table in
 * UIOnlineBrowser::Initialize.
 */
#include "ui/ModuleOnlineBrowser.h"

#include <algorithm>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "game/world/ManagerTenuraKyv.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;

constexpr s32 kScreen = ModuleOnlineBrowser::kScreenId;

// Without a manager the press is dropped, and the manager's answer is ignored either way.
void QueueButton(s32 button)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(button));
}

} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleOnlineBrowser, ModuleOnlineBrowser)

ModuleOnlineBrowser::ModuleOnlineBrowser(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
}

ModuleOnlineBrowser* ModuleOnlineBrowser::GetModule()
{
    // The cast gives null both when no module is found and when the one found is of another type,
    // so callers need a single null check.
    return dynamic_cast<ModuleOnlineBrowser*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

void ModuleOnlineBrowser::LoadPostProcess()
{
    // These are the ids HandleMessage switches on; a new case there needs its id registered here
    // as well.
    for (const KilnorMessage::KilnorMessage id : {KilnorMessage::MESSAGE_KYV_ONLINELOBBY_INITGAMELIST,
                                                  KilnorMessage::MESSAGE_KYV_ONLINELOBBY_CLEARGAMELIST,
                                                  KilnorMessage::MESSAGE_KYV_ONLINELOBBY_SETAVAILABLEGAMES})
        m_Entity.DoRegisterForMessage(id, this);
}

bool ModuleOnlineBrowser::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleOnlineBrowserGet", typeHash,
                                                                 attribute, out);
}

bool ModuleOnlineBrowser::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleOnlineBrowserSet", typeHash,
                                                                 attribute, value);
}

bool ModuleOnlineBrowser::HandleMessage(const Message& message, u32)
{
    // A closed browser also answers true, so the result does not tell whether the message was
    // used.
    if (!m_IsActive)
        return true;
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_KYV_ONLINELOBBY_CLEARGAMELIST:
        // The stored games go together with the movie's rows; otherwise the next UpdateCategory
        // would bring the old rows back.
        m_LobbyData.clear();
        CallKyvFunctionNoArg("ResetCategory");
        break;
    case KilnorMessage::MESSAGE_KYV_ONLINELOBBY_INITGAMELIST:
        CallKyvFunctionNoArg("InitAssetList");
        break;
    case KilnorMessage::MESSAGE_KYV_ONLINELOBBY_SETAVAILABLEGAMES:
        if (const KyvOnlineLobbyGameData* game = GetPayload<KyvOnlineLobbyGameData>(message))
        {
            // The service's list is outside data: a list past the bound costs
            // its later games only.
            if (m_LobbyData.size() >= kMaxGames)
                break;
            // The payload is const, so the texts are cut on a copy. Keeping the cut texts makes a
            // later replay send the same row as the first time.
            KyvOnlineLobbyGameData kept = *game;
            kept.mGameName = OnlineText(game->mGameName);
            kept.mRulesetName = OnlineText(game->mRulesetName);
            kept.mBoardName = OnlineText(game->mBoardName);
            m_LobbyData.push_back(std::move(kept));
            // The row is sent from the stored element because kept has been moved from and its
            // strings can no longer be relied on.
            SendRow(m_LobbyData.back());
        }
        break;
    default:
        break;
    }
    return true;
}

void ModuleOnlineBrowser::InitialOnlineBrowserSetup()
{
    m_IsActive = true;
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreen, "PlayerProfile", "%s%s%d%d", "PlayerName", "IconString",
        static_cast<int>(TENURA_KYV_BROWSER_SEATDATA_PLAYER_LEVEL1), 9999);
    m_LobbyData.clear();
}

void ModuleOnlineBrowser::SendRow(const KyvOnlineLobbyGameData& game) const
{
    int seats[kSeats];
    // Taken seats fill from the left: 2 players give 1, 1, 0, 0, and 6 players count as 4 and give
    // 1, 1, 1, 1.
    const u32 taken = std::min(game.mNumPlayers, kSeats);
    for (u32 seat = 0; seat < kSeats; ++seat)
        seats[seat] =
            seat < taken ? TENURA_KYV_BROWSER_SEATDATA_PLAYER_LEVEL1 : TENURA_KYV_BROWSER_SEATDATA_EMPTY;
    // The format has one code per argument, so the two must change together; the board goes before
    // the rules.
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreen, "SetAssetData", "%s%s%s%d%d%d%d", game.mGameName.c_str(), game.mBoardName.c_str(),
        game.mRulesetName.c_str(), seats[0], seats[1], seats[2], seats[3]);
}

// The rows must go between the reset and InitAssetList, which has the movie build its list from
// them. With no games stored, only those two calls are made.
void ModuleOnlineBrowser::UpdateCategory(s32)
{
    CallKyvFunctionNoArg("ResetCategory");
    for (const KyvOnlineLobbyGameData& game : m_LobbyData)
        SendRow(game);
    CallKyvFunctionNoArg("InitAssetList");
}

void ModuleOnlineBrowser::ItemSelected(s32)
{
    if (!m_IsActive)
        return;
    // Closing comes first, so the browser is already shut when the button is queued. A second
    // choice or exit then stops at the m_IsActive check, and one opening queues at most one
    // button.
    Close();
    QueueButton(kGameSelected);
}

void ModuleOnlineBrowser::ExitScreen()
{
    if (!m_IsActive)
        return;
    Close();
    QueueButton(kCancelPressed);
}

void ModuleOnlineBrowser::Close()
{
    m_LobbyData.clear();
    m_IsActive = false;
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using M = Entities::ModuleOnlineBrowser;

} // namespace

void UIOnlineBrowser::Initialize()
{
    // The number in each Forward entry matches the parameter count of its method, 1 for
    // ItemSelected and 0 for ExitScreen.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<M::kScreenId>},
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ItemSelected", &ScreenNatives::Forward<M, &M::ItemSelected, 1>},
        {"UpdateCategory", &ScreenNatives::Forward<M, &M::UpdateCategory, 1>},
        {"ViewGameStats", &ScreenNatives::Nothing},
        {"ViewGamerCard", &ScreenNatives::Nothing},
        {"ExitScreen", &ScreenNatives::Forward<M, &M::ExitScreen, 0>},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIOnlineBrowser::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIOnlineBrowser>();
}

} // namespace Mirel::UI
