// Board blueprints and placed entities from arbitrary bytes: the input is split
// into a blueprint image and a placed-entity image (the first two bytes give
// the first one's length) over the board module types; whatever loads is
// created (register entities enter the game launcher's catalogue), every
// module takes a step, the danger zones are shown and hidden, the launcher
// streams previews and sorts its boards, and the board entities are read into
// the rules' records and offered to the rules' board load.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/modules/ModuleTypes.h"
#include "fuzz/BlueprintFuzzSupport.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/BoardWorldData.h"
#include "registration/Registration.h"
#include "rules/state/TQGameState.h"

namespace
{

Entities::ManagerEntity* Manager()
{
    static Entities::ManagerEntity* s_Manager = []
    {
        Entities::InstallModuleTypes();
        Entities::InstallBoardModuleTypes();
        Registration::RegisterAll();
        return BlueprintFuzz::OpenManager();
    }();
    return s_Manager;
}

// The launcher the register entities hand themselves to; a fresh one once the
// catalogue (never emptied by the game) has grown large over many inputs.
Entities::ManagerTenuraGameLauncher& Launcher()
{
    static std::unique_ptr<Entities::ManagerTenuraGameLauncher> s_Launcher;
    if (s_Launcher == nullptr || s_Launcher->m_TokenInfos.size() + s_Launcher->m_BoardInfos.size() > 2000)
    {
        s_Launcher.reset();
        s_Launcher = std::make_unique<Entities::ManagerTenuraGameLauncher>();
    }
    return *s_Launcher;
}

// Every module takes a step; the board entities are read and offered to the
// rules' board load.
void StepAndLoadBoard(Entities::ManagerEntity& manager)
{
    static u32 s_Ticks = 4;
    s_Ticks += 160;
    static_cast<void>(manager.SimUpdate(cTime(s_Ticks)));
    using namespace Entities::KilnorMessage;
    static_cast<void>(manager.BroadcastMessage(Entities::MessageGenericNoData<MESSAGE_DANGERZONE_SHOW>(), 0));
    static_cast<void>(manager.BroadcastMessage(Entities::MessageGenericNoData<MESSAGE_DANGERZONE_HIDE>(), 0));
    Entities::ManagerTenuraGameLauncher& launcher = Launcher();
    static_cast<void>(launcher.SimUpdate(cTime(s_Ticks)));
    launcher.SortBoards();
    Entities::BoardWorldData board;
    if (board.Load(manager))
    {
        static Tenz::cTQGameState s_State;
        static_cast<void>(s_State.Load(board));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Entities::ManagerEntity& manager = *Manager();
    static_cast<void>(Launcher());
    BlueprintFuzz::LoadSplitInput(manager, data, size, [&manager] { StepAndLoadBoard(manager); });
    return 0;
}
