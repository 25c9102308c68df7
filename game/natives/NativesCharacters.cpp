// Characters, the demo game, the buildings, the headquarters towers and the
// pedestrians. The demo game, the avatar characters and the game's character
// animation module are reached through their views (game/world/
// BoardModuleViews.h) and answer as missing until a module of the kind has
// one; the buildings are the squares' tile improvers.
#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "game/TQDie.h"
#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/BoardModuleViews.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/Modules/Shared/ModuleHQTower.h"
#include "game/world/Modules/Shared/ModuleTileImprover.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "rules/state/TQPropertyTile.h"
#include "script/Intrinsic/ActionModuleViews.h"

namespace Script
{

using namespace GameArgs;
namespace KindOf = Entities::KindOf;
namespace Msg = Entities::KilnorMessage;
using Entities::IAvatarCharacterView;
using Entities::IDemoGameView;
using Entities::ITenuraCharacterAnimationView;
using Entities::ModuleTileImprover;

namespace
{

constexpr s32 kPlayers = 4;
constexpr s32 kSquares = 40;
// The highest status SetDemoOwnership accepts. Its check passes this plus one as the count, so 5
// is let through and 6 is refused.
constexpr s32 kHotelStatus = 5;

// The upper bound is exclusive: with a count of 4, values 0 to 3 pass, while -1 and 4 fail.
bool Within(s32 value, s32 count)
{
    return value >= 0 && value < count;
}

// Finds active avatars only. SetAvatarMovementStatus and HasReceivedSkipRequest do their own
// lookup because they also accept an inactive one.
IAvatarCharacterView* Avatar(RegisterSlot* const* args)
{
    return Active<IAvatarCharacterView>(EntityArg(args, 0), KindOf::KINDOF_AI_CHARACTERAVATAR);
}

// Accepts an inactive module, so the boolean variables can be changed while the character's
// animation module is switched off. ContainDiceToCharacter is stricter and wants an active one.
ITenuraCharacterAnimationView* CharacterAnimation(Entity* entity)
{
    return FirstOfType<ITenuraCharacterAnimationView>(entity, KindOf::KINDOF_ANIMATETENURACHARACTER);
}

ModuleTileImprover* Improver(RegisterSlot* const* args)
{
    return Active<ModuleTileImprover>(EntityArg(args, 0), KindOf::KINDOF_TILE_IMPROVER);
}

// Can be null. Natives that merely pass a command to the manager still answer 1 then, while
// queries answer 0.
Entities::ManagerHQTowers* Towers()
{
    return Entities::ManagerHQTowers::GetSingleton();
}

Entities::ModuleHQTower* TowerModule(RegisterSlot* const* args)
{
    return FirstOfType<Entities::ModuleHQTower>(EntityArg(args, 0), KindOf::KINDOF_HQTOWER);
}

// The token's own animation, then its avatar's, paused or not; each step is
// skipped when its entity or module is missing.
void PauseTokenAndAvatar(RegisterSlot* const* args, bool pause)
{
    Entity* token = EntityArg(args, 0);
    // The same step serves the token and its avatar, so a token without an animation of its own
    // does not stop its avatar from being paused.
    const auto apply = [pause](Entity* entity)
    {
        if (IAnimateView* animation = Active<IAnimateView>(entity, KindOf::KINDOF_ANIMATE))
        {
            if (pause)
                animation->PauseAnimation();
            else
                animation->UnpauseAnimation();
        }
    };
    apply(token);
    // The token holds its avatar as an ID, which is resolved at each call; an avatar that no
    // longer exists comes back as null and is passed over.
    if (auto* module = Active<Entities::ModuleToken>(token, KindOf::KINDOF_TOKEN))
        apply(FindEntity(module->GetAvatar()));
}

} // namespace

s32 SetDemoPlayer(RegisterSlot** args)
{
    IDemoGameView* demo = Active<IDemoGameView>(EntityArg(args, 0), KindOf::KINDOF_AI_DEMOGAME);
    // Players 0 to 3 and squares 0 to 39 pass. The checks come before the call, so a refused
    // request leaves the demo game unchanged.
    if (demo == nullptr || !Within(Int(args, 1), kPlayers) || !Within(Int(args, 3), kSquares))
        return 0;
    demo->SetDemoPlayer(Int(args, 1), Int(args, 2), Int(args, 3));
    return 1;
}

// The property comes first in the module's call.
s32 SetDemoOwnership(RegisterSlot** args)
{
    IDemoGameView* demo = Active<IDemoGameView>(EntityArg(args, 0), KindOf::KINDOF_AI_DEMOGAME);
    if (demo == nullptr || !Within(Int(args, 1), kPlayers) ||
        !Within(Int(args, 2), ModuleTileImprover::kNumProperties) || !Within(Int(args, 3), kHotelStatus + 1))
        return 0;
    // Slots 1 and 2 change places here: a script that gives player 1, property 6 and status 5
    // causes a call with 6, 1, 5. Keep the swap when editing either side.
    demo->SetDemoOwnership(Int(args, 2), Int(args, 1), Int(args, 3), Int(args, 4));
    return 1;
}

s32 SetAvatarMood(RegisterSlot** args)
{
    IAvatarCharacterView* avatar = Avatar(args);
    if (avatar != nullptr)
        avatar->SetAvatarMood();
    return Answer(avatar != nullptr);
}
s32 SetAvatarPayStatus(RegisterSlot** args)
{
    IAvatarCharacterView* avatar = Avatar(args);
    if (avatar != nullptr)
        avatar->SetAvatarPayStatus();
    return Answer(avatar != nullptr);
}
s32 SynchAvatarLastPosition(RegisterSlot** args)
{
    IAvatarCharacterView* avatar = Avatar(args);
    if (avatar != nullptr)
        avatar->SynchLastPosition();
    return Answer(avatar != nullptr);
}
s32 SetAvatarMovementStatus(RegisterSlot** args)
{
    IAvatarCharacterView* avatar =
        FirstOfType<IAvatarCharacterView>(EntityArg(args, 0), KindOf::KINDOF_AI_CHARACTERAVATAR);
    if (avatar == nullptr)
        return 0;
    if (Bool(args, 1))
        avatar->StartMovementSequence();
    else
        avatar->EndMovementSequence();
    return 1;
}
s32 HasReceivedSkipRequest(RegisterSlot** args)
{
    const IAvatarCharacterView* avatar =
        FirstOfType<IAvatarCharacterView>(EntityArg(args, 0), KindOf::KINDOF_AI_CHARACTERAVATAR);
    // A missing avatar has received no request, so the script carries on as if nobody had asked to
    // skip.
    return Answer(avatar != nullptr && avatar->HasReceivedSkipRequest());
}
s32 SynchLocomotorLastPosition(RegisterSlot** args)
{
    auto* locomotor = Active<Entities::ModuleLocomotorGeneric>(EntityArg(args, 0), KindOf::KINDOF_LOCOMOTOR);
    if (locomotor != nullptr)
        locomotor->SynchLastPosition();
    return Answer(locomotor != nullptr);
}

s32 PauseAvatar(RegisterSlot** args)
{
    PauseTokenAndAvatar(args, true);
    // The answer is 1 even when neither the token nor an avatar was found, and the same holds for
    // UnpauseAvatar.
    return 1;
}

s32 UnpauseAvatar(RegisterSlot** args)
{
    PauseTokenAndAvatar(args, false);
    return 1;
}

s32 SetKZVBooleanVar(RegisterSlot** args)
{
    ITenuraCharacterAnimationView* animation = CharacterAnimation(EntityArg(args, 0));
    const char* name = Name(args, 1);
    // Both the module and the variable's name are needed; without either, no variable is touched.
    if (animation == nullptr || name == nullptr)
        return 0;
    animation->SetCharacterAnimation(name, Bool(args, 2));
    return 1;
}
s32 ClearKZVBooleanVar(RegisterSlot** args)
{
    ITenuraCharacterAnimationView* animation = CharacterAnimation(EntityArg(args, 0));
    if (animation == nullptr)
        return 0;
    // The script names no variable here, so which one is cleared is left to the animation view.
    animation->ClearKZVBooleanVariable();
    return 1;
}

// The die goes to the character's dice bone (-1 when the model lacks it) and
// the dice are no longer thrown.
s32 ContainDiceToCharacter(RegisterSlot** args)
{
    Entity* character = EntityArg(args, 0);
    const IAnimateView* animate = Active<IAnimateView>(character, KindOf::KINDOF_ANIMATE);
    const auto* flags =
        Active<ITenuraCharacterAnimationView>(character, KindOf::KINDOF_ANIMATETENURACHARACTER);
    // Both views are needed to find the bone: flags gives its name and animate turns that name
    // into an ID.
    if (animate == nullptr || flags == nullptr)
        return 0;
    const char* bone = flags->GetDiceBoneName();
    Entities::ContainAtBoneData data;
    // A null name is replaced by an empty string so that the lookup is not handed a null pointer.
    data.boneId = animate->GetBoneIdFromName(bone != nullptr ? bone : "");
    data.entityId = Id(args, 1);
    // The message goes to the character in slot 0, and the payload carries the die from slot 1 as
    // the thing to be held.
    SendData<Msg::MESSAGE_CONTAIN_ATBONE_ENTITY>(Id(args, 0), data);
    // The flag is static and so shared by all dice: placing a single die in a character's hand
    // ends the throw for the others too.
    cTQDie::mThrowDice = false;
    return 1;
}

s32 ConstructBuilding(RegisterSlot** args)
{
    ModuleTileImprover* improver = Improver(args);
    if (improver != nullptr)
        improver->ConstructBuilding(static_cast<Entities::eImprovementState>(Int(args, 1)));
    return Answer(improver != nullptr);
}
s32 DemolishBuilding(RegisterSlot** args)
{
    ModuleTileImprover* improver = Improver(args);
    if (improver != nullptr)
        improver->DemolishBuilding(static_cast<Entities::eImprovementState>(Int(args, 1)));
    return Answer(improver != nullptr);
}
s32 IsPropertyMortgaged(RegisterSlot** args)
{
    const ModuleTileImprover* improver = Improver(args);
    const cTQCGameState* state = GameState();
    // The mortgage flag is in the rules' state, not in the building, so the improver serves only
    // to supply the property index.
    const cTQPropertyTile* property =
        improver != nullptr && state != nullptr ? state->GetProperty(improver->GetPropertyIndex()) : nullptr;
    return Answer(property != nullptr && property->m_Mortgaged);
}

s32 StartHQAnimating(RegisterSlot**)
{
    if (Entities::ManagerHQTowers* towers = Towers())
        towers->StartAllAnimationSequences();
    return 1;
}
// A player outside the four seats starts nothing.
s32 StartSingleHQAnimating(RegisterSlot** args)
{
    const s32 player = Int(args, 0);
    if (player < 0 || player > 3)
        return 0;
    // A valid seat answers 1 even when there is no tower manager; 0 is kept for a seat out of
    // range.
    if (Entities::ManagerHQTowers* towers = Towers())
        towers->StartAnimationSequence(player);
    return 1;
}
s32 DisplayHQ(RegisterSlot** args)
{
    const Entities::ModuleHQTower* tower = TowerModule(args);
    Entities::ManagerHQTowers* towers = Towers();
    if (tower == nullptr || towers == nullptr)
        return 0;
    // The manager shows towers by player, so the entity's module is used just to learn whose tower
    // it is.
    towers->ShowHQEntities(tower->Player(), Bool(args, 1));
    return 1;
}
s32 StartPiPs(RegisterSlot**)
{
    if (Entities::ManagerHQTowers* towers = Towers())
        towers->StartNetWorthPiP();
    return 1;
}
s32 IsHQGrowth(RegisterSlot** args)
{
    Entities::ModuleHQTower* tower = TowerModule(args);
    // An entity without a tower module answers 0, as in the decay and bankruptcy queries below.
    return Answer(tower != nullptr && tower->IsHQGrowth());
}
s32 IsHQDecay(RegisterSlot** args)
{
    Entities::ModuleHQTower* tower = TowerModule(args);
    return Answer(tower != nullptr && tower->IsHQDecay());
}
s32 IsHQBankrupt(RegisterSlot** args)
{
    Entities::ModuleHQTower* tower = TowerModule(args);
    return Answer(tower != nullptr && tower->IsHQBankrupt());
}
s32 IsHQChangeSignificant(RegisterSlot**)
{
    const Entities::ManagerHQTowers* towers = Towers();
    // Significance is held by the manager for the towers together, so this native and the two
    // below take no entity.
    return Answer(towers != nullptr && towers->IsChangeSignificant());
}
s32 ClearHQSignificantChange(RegisterSlot**)
{
    if (Entities::ManagerHQTowers* towers = Towers())
        towers->ClearSignificantChange();
    return 1;
}
s32 DetermineHQSignificantChange(RegisterSlot**)
{
    if (Entities::ManagerHQTowers* towers = Towers())
        towers->DetermineChangeSignificance();
    return 1;
}
s32 SetHQVraner(RegisterSlot** args)
{
    Entities::ManagerHQTowers* towers = Towers();
    // The manager's own result decides the answer, so 0 can mean either a missing manager or a
    // refused entity.
    return Answer(towers != nullptr && towers->SetHQVraners(EntityArg(args, 0), false));
}

s32 StopPedestrians(RegisterSlot** args)
{
    Entities::ManagerEntity* entities = Manager();
    if (entities == nullptr)
        return 1;
    // One native covers both directions: a true flag broadcasts the stop message and a false one
    // the start message. Broadcasting spares the script from having to know the pedestrians.
    if (Bool(args, 0))
        static_cast<void>(entities->BroadcastMessage(
            Entities::MessageGenericNoData<Msg::MESSAGE_PEDESTRIAN_STOP>(), kNoSender));
    else
        static_cast<void>(entities->BroadcastMessage(
            Entities::MessageGenericNoData<Msg::MESSAGE_PEDESTRIAN_START>(), kNoSender));
    return 1;
}

} // namespace Script
