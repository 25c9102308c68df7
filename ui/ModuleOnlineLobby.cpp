/*
 * Passes the list of games on to the lobby movie and carries the player's choice back to whoever
 * opened the lobby. m_IsActive is the gate: the start message raises it, ExitScreen lowers it, and
 * the list messages and the movie's choices do nothing while it is down. A choice queues a button
 * id and then leaves through ExitScreen, which closes the movie and sends the reply. The movie
 * finds the module through a static pointer that the constructor sets.
 */
#include "ui/ModuleOnlineLobby.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "game/world/ManagerTenuraKyv.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"
#include "uiruntime/KyvValue/KyvValue.h"
#include "uiruntime/String/JxStringC.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;

constexpr s32 kScreen = ModuleOnlineLobby::kScreenId;

} // namespace

ModuleOnlineLobby::ModuleOnlineLobby(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    s_pModule = this;
}

ModuleOnlineLobby::~ModuleOnlineLobby()
{
    // With two modules alive, destroying the older one must not clear the pointer to the newer.
    if (s_pModule == this)
        s_pModule = nullptr;
}

ModuleBase* BlueprintModuleOnlineLobby::InstantiateModule(Entity& entity)
{
    return new ModuleOnlineLobby(this, entity);
}

BlueprintModuleBase* BlueprintModuleOnlineLobby::Construct()
{
    return ConstructBlueprintModule<BlueprintModuleOnlineLobby>("GeneratedBlueprintModuleOnlineLobby");
}

void ModuleOnlineLobby::LoadPostProcess()
{
    for (const KilnorMessage::KilnorMessage id : {KilnorMessage::MESSAGE_KYV_ONLINELOBBY_STARTSCREEN,
                                                  KilnorMessage::MESSAGE_KYV_ONLINELOBBY_INITGAMELIST,
                                                  KilnorMessage::MESSAGE_KYV_ONLINELOBBY_CLEARGAMELIST,
                                                  KilnorMessage::MESSAGE_KYV_ONLINELOBBY_SETAVAILABLEGAMES})
        m_Entity.DoRegisterForMessage(id, this);
}

bool ModuleOnlineLobby::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleBase>(*this, "ModuleOnlineLobbyGet", typeHash, attribute,
                                                        out);
}

bool ModuleOnlineLobby::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleBase>(*this, "ModuleOnlineLobbySet", typeHash, attribute,
                                                        value);
}

bool ModuleOnlineLobby::HandleMessage(const Message& message, u32)
{
    const s32 id = message.GetId();
    // Handled ahead of the gate below, because this message is what opens a closed lobby.
    if (id == KilnorMessage::MESSAGE_KYV_ONLINELOBBY_STARTSCREEN)
    {
        if (const KyvStartScreenData* start = GetPayload<KyvStartScreenData>(message))
        {
            // Recorded even when the lobby is already open, so the reply goes to the latest opener
            // and an earlier one gets none.
            m_ParentEntityId = start->mParentEntityId;
            if (!m_IsActive)
            {
                UIScreenManager::CallKyvFunctionNoArg(kScreen, "OpenScreen");
                m_IsActive = true;
                // -1 and the empty name stand for no game chosen yet. The index and player count
                // keep their former values until the next join.
                m_GameIdSelected = -1;
                m_GameNameSelected.clear();
            }
        }
        return true;
    }
    if (!m_IsActive)
        return true;
    switch (id)
    {
    case KilnorMessage::MESSAGE_KYV_ONLINELOBBY_INITGAMELIST:
        UIScreenManager::CallKyvFunctionNoArg(kScreen, "InitGameList");
        break;
    case KilnorMessage::MESSAGE_KYV_ONLINELOBBY_CLEARGAMELIST:
        UIScreenManager::CallKyvFunctionNoArg(kScreen, "RemoveGames");
        break;
    case KilnorMessage::MESSAGE_KYV_ONLINELOBBY_SETAVAILABLEGAMES:
        if (const KyvOnlineLobbyGameData* game = GetPayload<KyvOnlineLobbyGameData>(message))
            UIScreenManager::CallKyvFunctionMultiArgFormat(
                kScreen, "SetAvailableGame", "%d%s%d%d", static_cast<int>(game->mIndex),
                OnlineText(game->mGameName).c_str(), static_cast<int>(game->mNumPlayers),
                static_cast<int>(game->mGameId));
        break;
    default:
        break;
    }
    return true;
}

// The choice is stored before ExitScreen sends the reply, so an opener that reacts to it finds the
// chosen game in place. Without a screen manager no button is queued, but the lobby still closes.
void ModuleOnlineLobby::JoinGameSelected(s32 index, const std::string& name, s32 players, s32 gameId)
{
    if (!m_IsActive)
        return;
    m_GameIndexSelected = static_cast<u32>(index);
    m_GameNameSelected = OnlineText(name);
    m_NumPlayersSelected = static_cast<u32>(players);
    m_GameIdSelected = gameId;
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(kLobbyConnectGame));
    ExitScreen();
}

void ModuleOnlineLobby::CreateGameSelected()
{
    if (!m_IsActive)
        return;
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(kLobbyCreateGame));
    ExitScreen();
}

void ModuleOnlineLobby::ExitScreen()
{
    if (!m_IsActive)
        return;
    UIScreenManager::CallKyvFunctionNoArg(kScreen, "CloseScreen");
    // Lowered before the reply goes out, so whatever the reply sets off sees a closed lobby, and a
    // second ExitScreen returns at the top.
    m_IsActive = false;
    ManagerEntity* entities = ManagerEntity::GetSingleton();
    // The reply is the same for joining and creating; the queued button id is what tells them
    // apart.
    if (m_ParentEntityId != kNoEntity && entities != nullptr)
        static_cast<void>(entities->SendMessageToEntity(
            m_ParentEntityId,
            MessageGeneric<KyvReturnData, KilnorMessage::MESSAGE_KYV_ONLINELOBBY_RETURN>(
                {KYVRETURNVALUE_EXITED_OK}),
            m_Entity.GetId()));
    m_ParentEntityId = kNoEntity;
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using M = Entities::ModuleOnlineLobby;

// "GameSelected"(index, name, players, game id): the name is read as a text.
KyvValue* GameSelected(KyvValue*, int)
{
    if (M* module = M::GetModule())
    {
        // Declared before name so that the buffer lent to Get_ToString lives until the std::string
        // copy is made. The copy is built from the length, so it does not stop at a zero
        // character, and a null name becomes an empty one.
        JxStringC buffer;
        const JxStringC* name = KyvExtObject::GetParam(1)->Get_ToString(buffer);
        module->JoinGameSelected(ScreenNatives::IntArgument(0),
                                 name != nullptr ? std::string(name->c_str(), name->GetLength())
                                                 : std::string(),
                                 ScreenNatives::IntArgument(2), ScreenNatives::IntArgument(3));
    }
    return ScreenNatives::Undefined();
}

} // namespace

void UIOnlineLobby::Initialize()
{
    // GameSelected has a function of its own because one of its arguments is a text;
    // CreateGameSelected takes no arguments and goes through Forward.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<M::kScreenId>},
        {"GameSelected", &GameSelected},
        {"FindGameSelected", &ScreenNatives::Nothing},
        {"CreateGameSelected", &ScreenNatives::Forward<M, &M::CreateGameSelected, 0>},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIOnlineLobby::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIOnlineLobby>();
}

} // namespace Mirel::UI
