// Board blueprints and placed entities from arbitrary bytes: the input is split
// into a blueprint image and a placed-entity image (the first two bytes give
// the first one's length) over the board module types; whatever loads is
// created, every module takes a step, and the board entities are read into
// the rules' records and offered to the rules' board load.
#include <cstddef>
#include <cstdint>

#include "entities/modules/ModuleTypes.h"
#include "fuzz/BlueprintFuzzSupport.h"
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

// Every module takes a step; the board entities are read and offered to the
// rules' board load.
void StepAndLoadBoard(Entities::ManagerEntity& manager)
{
    static u32 s_Ticks = 4;
    s_Ticks += 160;
    static_cast<void>(manager.SimUpdate(cTime(s_Ticks)));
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
    BlueprintFuzz::LoadSplitInput(manager, data, size, [&manager] { StepAndLoadBoard(manager); });
    return 0;
}
