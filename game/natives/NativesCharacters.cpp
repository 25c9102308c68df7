// Characters, the demo game, the buildings, the headquarters towers and the
// pedestrians. The demo game, the avatar characters, the game's character
// animation module, the tile improvers, the tower modules and the dice are
// not built yet: their natives answer as for a missing module. A token's own
// animation pauses; its avatar, which the token module would name, does not
// exist yet.
#include "entities/KilnorMessage.h"
#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/ManagerHQTowers.h"
#include "script/Intrinsic/ActionModuleViews.h"

namespace Script
{

using namespace GameArgs;
namespace KindOf = Entities::KindOf;
namespace Msg = Entities::KilnorMessage;

// The demo game's module is not built: a player, a property or a square
// outside its table would be refused anyway.
s32 SetDemoPlayer(RegisterSlot**)
{
    return 0;
}
s32 SetDemoOwnership(RegisterSlot**)
{
    return 0;
}

// The avatar characters are not built.
s32 SetAvatarMood(RegisterSlot**)
{
    return 0;
}
s32 SetAvatarPayStatus(RegisterSlot**)
{
    return 0;
}
s32 SynchAvatarLastPosition(RegisterSlot**)
{
    return 0;
}
s32 SetAvatarMovementStatus(RegisterSlot**)
{
    return 0;
}
s32 HasReceivedSkipRequest(RegisterSlot**)
{
    return 0;
}
// The generic locomotor keeps no last position of its own yet.
s32 SynchLocomotorLastPosition(RegisterSlot** args)
{
    return Answer(Active<Entities::ModuleBase>(EntityArg(args, 0), KindOf::KINDOF_LOCOMOTOR) != nullptr);
}

s32 PauseAvatar(RegisterSlot** args)
{
    if (IAnimateView* animation = Active<IAnimateView>(EntityArg(args, 0), KindOf::KINDOF_ANIMATE))
        animation->PauseAnimation();
    return 1;
}

s32 UnpauseAvatar(RegisterSlot** args)
{
    if (IAnimateView* animation = Active<IAnimateView>(EntityArg(args, 0), KindOf::KINDOF_ANIMATE))
        animation->UnpauseAnimation();
    return 1;
}

// The game's character animation module is not built.
s32 SetKZVBooleanVar(RegisterSlot**)
{
    return 0;
}
s32 ClearKZVBooleanVar(RegisterSlot**)
{
    return 0;
}
s32 ContainDiceToCharacter(RegisterSlot**)
{
    return 0;
}

// The tile improvers are not built.
s32 ConstructBuilding(RegisterSlot**)
{
    return 0;
}
s32 DemolishBuilding(RegisterSlot**)
{
    return 0;
}
s32 IsPropertyMortgaged(RegisterSlot**)
{
    return 0;
}

// The towers' animations and picture are not built.
s32 StartHQAnimating(RegisterSlot**)
{
    return 1;
}
s32 StartSingleHQAnimating(RegisterSlot** args)
{
    const s32 player = Int(args, 0);
    return Answer(player >= 0 && player < 4);
}
s32 DisplayHQ(RegisterSlot**)
{
    return 0;
}
s32 StartPiPs(RegisterSlot**)
{
    return 1;
}
s32 IsHQGrowth(RegisterSlot**)
{
    return 0;
}
s32 IsHQDecay(RegisterSlot**)
{
    return 0;
}
s32 IsHQBankrupt(RegisterSlot**)
{
    return 0;
}
s32 IsHQChangeSignificant(RegisterSlot**)
{
    return 0;
}
s32 ClearHQSignificantChange(RegisterSlot**)
{
    return 1;
}
s32 DetermineHQSignificantChange(RegisterSlot**)
{
    return 1;
}
s32 SetHQVraner(RegisterSlot**)
{
    return 0;
}

s32 StopPedestrians(RegisterSlot** args)
{
    Entities::ManagerEntity* entities = Manager();
    if (entities == nullptr)
        return 1;
    if (Bool(args, 0))
        static_cast<void>(entities->BroadcastMessage(
            Entities::MessageGenericNoData<Msg::MESSAGE_PEDESTRIAN_STOP>(), kNoSender));
    else
        static_cast<void>(entities->BroadcastMessage(
            Entities::MessageGenericNoData<Msg::MESSAGE_PEDESTRIAN_START>(), kNoSender));
    return 1;
}

} // namespace Script
