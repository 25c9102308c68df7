// The board scene: tokens parked on squares and in jail, the dice, cameras
// and rails, the headquarters scene, bankruptcy and the winner. Tokens move
// through the squares' tile modules and the tokens' post-process modules.
#include <cmath>

#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "game/TQDie.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneToken.h"
#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/BoardModuleViews.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "game/world/Modules/Shared/ModuleLocomotorFollow.h"
#include "game/world/Modules/Shared/ModuleTile.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "game/world/Modules/Shared/TokenMovement.h"

namespace Script
{

using namespace GameArgs;
using namespace Tenz;
namespace KindOf = Entities::KindOf;
namespace Msg = Entities::KilnorMessage;

namespace
{

// An m_LoadProfileGame of -1 means that no profile game is being loaded. Without the memory card
// manager the answer is false as well, so the natives below then take their normal path.
bool LoadingProfileGame()
{
    const Entities::ManagerTenuraVrelMemCard* memCard = Entities::ManagerTenuraVrelMemCard::GetSingleton();
    return memCard != nullptr && memCard->m_LoadProfileGame != -1;
}

Entities::ModuleTile* TileOf(Entity* square)
{
    return Active<Entities::ModuleTile>(square, KindOf::KINDOF_TILE);
}

// A token can carry several modules of one kind, and the seed tells them apart. Callers pass on a
// token that may be null and test only the result, so a missing token and a missing module end the
// same way.
Entities::ModuleBase* WithSeed(Entity* entity, KindOf::KindOf kind, s32 seed)
{
    return Search<Entities::ModuleBase>(entity, kind, Entities::ModuleSearchType::MS_FIRST_WITH_SEED, seed);
}

// The bound for loops and checks over players: 0 without a game state and at most 4, so a state
// with 3 players gives 3 and one with 6 would give 4. Callers dereference GetPlayer for indices
// below it without a further test.
s32 PlayerCount()
{
    const cTQCGameState* state = GameState();
    const u32 n = state != nullptr ? state->GetNumPlayers() : 0;
    return static_cast<s32>(n < 4 ? n : 4);
}

// Returns a reference without a null test, so the natives that use it need the board scene to
// exist.
cTQGameSceneBoard& Board()
{
    return *cTQGameSceneBoard::GetSingleton();
}

} // namespace

// Takes the token (argument 0) out of the inactive tokens of the square (argument 1), undoing what
// MoveTokenOffBoard did. A square without a tile module still answers 1; only a missing square or
// the jail case below answers 0.
s32 MoveTokenOnBoard(RegisterSlot** args)
{
    const cTQPlayerState* current = CurrentPlayer();
    // While a profile game loads, a jailed current player whose tile was already checked keeps its
    // place among the square's inactive tokens. Without this early return the load would take the
    // token out of jail on the board while the player's status still says jail.
    if (LoadingProfileGame() && current != nullptr && current->m_bTileCheckedAtLoad &&
        current->GetPlayerStatus() == ePS_InJail)
        return 0;
    Entity* square = EntityArg(args, 1);
    if (square == nullptr)
        return 0;
    if (Entities::ModuleTile* tile = TileOf(square))
        tile->RemoveInactiveToken(EntityArg(args, 0), Id(args, 2));
    return 1;
}

s32 MoveTokenOffBoard(RegisterSlot** args)
{
    Entity* token = EntityArg(args, 0);
    Entity* square = EntityArg(args, 1);
    if (token == nullptr || square == nullptr)
        return 0;
    Entities::ModuleTile* tile = TileOf(square);
    // Nothing can be parked without a tile module, yet the script gets 1 here; 0 is kept for a
    // missing token or square.
    if (tile == nullptr)
        return 1;
    bool jailed = false;
    // The jail status is looked up only during a profile load, and only for an entity with a token
    // module. In normal play the flag stays false, even for a jailed owner, and MoveTokenIntoJail
    // is the native that parks a token as jailed.
    if (LoadingProfileGame() && FirstOfType<Entities::ModuleBase>(token, KindOf::KINDOF_TOKEN) != nullptr)
    {
        const cTQPlayerState* owner = Board().GetTokenOwner(token);
        jailed = owner != nullptr && owner->GetPlayerStatus() == ePS_InJail;
    }
    static_cast<void>(tile->AddInactiveToken(token, Id(args, 2), jailed));
    return 1;
}

// Parks the token as jailed whatever its owner's status is. Unlike MoveTokenOffBoard, it hands the
// result of AddInactiveToken back to the script.
s32 MoveTokenIntoJail(RegisterSlot** args)
{
    Entities::ModuleTile* tile = TileOf(EntityArg(args, 1));
    if (tile == nullptr)
        return 0;
    return static_cast<s32>(tile->AddInactiveToken(EntityArg(args, 0), Id(args, 2), true));
}

// An avatar character in the world that stands for another token than the
// given one leaves the world.
s32 RemoveInactiveTokens(RegisterSlot** args)
{
    Entity* avatar = EntityArg(args, 0);
    const auto* character =
        FirstOfType<Entities::ModuleAICharacterAvatar>(avatar, KindOf::KINDOF_AI_CHARACTERAVATAR);
    // The avatar is dereferenced only once a character module was found on it, so that test has to
    // come first. An avatar that stands for the given token stays in the world.
    if (character != nullptr && avatar->IsInWorld() && character->m_TokenEntity != Id(args, 1))
        avatar->OnRemoveFromWorld(false);
    return 1;
}

s32 ActivateTokens(RegisterSlot**)
{
    if (cTQCGameState* state = GameState())
        state->ActivateTokens();
    return 1;
}

// Argument 2 is the seed that picks which of the token's offset modules makes the move to the
// position. A missing module still answers 1, while a missing token or position answers 0.
s32 MovePlayerToBankruptPositionClassic(RegisterSlot** args)
{
    Entity* token = EntityArg(args, 0);
    const Entity* position = EntityArg(args, 1);
    if (token == nullptr || position == nullptr)
        return 0;
    // A token without an offset module stays where it is.
    if (Entities::ModuleBase* offset =
            WithSeed(token, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET, Int(args, 2)))
        Entities::RequestTokenOffset(*offset, position->GetPosition(), Entities::OffsetType::MOVE_TO_XYZ);
    return 1;
}

s32 StartDiceRollClassic(RegisterSlot**)
{
    cTQCSimulator* simulator = Simulator();
    if (simulator == nullptr)
        return 0;
    simulator->StartClassicDiceRoll();
    return 1;
}

s32 HideAllDice(RegisterSlot**)
{
    Board().ClearAllDice();
    return 1;
}

// Only the start die is asked, and its state stands for the whole roll.
s32 AreDiceStoppedOnScreen(RegisterSlot**)
{
    const cTQGameSceneBoard& board = Board();
    const s32 first = board.GetStartDie();
    // A negative start die reads as die 0. A plain cast would turn -1 into 4294967295 and ask for
    // a die far out of range.
    return Answer(board.GetDie(first < 0 ? 0u : static_cast<u32>(first)).IsStoppedOnScreen());
}

// The camera locomotor takes a transition to a new attachment or target
// through its messages (what its transition calls do): with the camera's
// camera locomotor and the target entity, the message goes to the camera. A
// negative length is none.
namespace
{
// N is the message to send, which is all that differs between the attach and the target
// transition. Arguments are the camera, the target and the length in milliseconds.
template <s32 N> s32 CameraTransition(RegisterSlot** args)
{
    Entity* camera = EntityArg(args, 0);
    const Entity* target = EntityArg(args, 1);
    // The locomotor search is only a test that the camera can take a transition. Its result is
    // dropped, because the message is addressed to the camera entity and not to the module.
    if (camera == nullptr || target == nullptr ||
        Search<Entities::ModuleBase>(camera, KindOf::KINDOF_LOCOMOTOR_CAMERA,
                                     Entities::ModuleSearchType::MS_KINDOFSPECIFIC, kSearchSeed) == nullptr)
        return 0;
    Entities::CameraEntityData data;
    data.entityId = target->GetId();
    const s32 msecs = Int(args, 2);
    // The sign is tested before the cast to unsigned: 1500 stays 1500 and -1 becomes 0. Cast
    // directly, -1 would ask for a transition of 4294967295 milliseconds.
    data.msecs = msecs > 0 ? static_cast<u32>(msecs) : 0u;
    static_cast<void>(SendData<N>(camera->GetId(), data));
    return 1;
}
} // namespace

s32 DoEntityAttachCameraTransition(RegisterSlot** args)
{
    return CameraTransition<Msg::MESSAGE_CAMERA_ATTACH>(args);
}
s32 DoEntityTargetCameraTransition(RegisterSlot** args)
{
    return CameraTransition<Msg::MESSAGE_CAMERA_TARGET>(args);
}

// An offset that is not finite is not taken: the follower would leave the world.
s32 SetFollowModuleOffset(RegisterSlot** args)
{
    Entity* entity = EntityArg(args, 0);
    const cVector offset(Float(args, 1), Float(args, 2), Float(args, 3), 0.0f);
    auto* follow = FirstOfType<Entities::ModuleLocomotorFollow>(entity, KindOf::KINDOF_LOCOMOTORFOLLOW);
    if (follow != nullptr && std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(offset.z))
        follow->m_FollowOffset = offset;
    // The answer tells only whether the entity exists. A missing follow module or a refused offset
    // is not reported to the script.
    return Answer(entity != nullptr);
}
// False stands both for a follower still on its way and for an entity without a follow module, so
// a script that waits for true needs an entity that has one.
s32 IsFollowModuleAtRest(RegisterSlot** args)
{
    const auto* follow =
        FirstOfType<Entities::ModuleLocomotorFollow>(EntityArg(args, 0), KindOf::KINDOF_LOCOMOTORFOLLOW);
    return Answer(follow != nullptr && follow->IsAtRest());
}

// quirk: the classic movement camera is never skipped.
s32 SkipClassicPlayerMovementCamera(RegisterSlot**)
{
    return 0;
}

// Puts the entity's rail on another spline and then moves it to the place on it nearest to the
// given point. The answer is 1 even when the entity or the spline is missing.
s32 LocomotorRailMatrixAddToSplineNearPoint(RegisterSlot** args)
{
    Entity* entity = EntityArg(args, 0);
    const Entity* spline = EntityArg(args, 1);
    if (entity != nullptr && spline != nullptr)
    {
        Entities::ChangeSplineData data;
        data.splineEntityId = spline->GetId();
        // The spline change goes out before the nearest point is looked for, since a place found
        // along the old spline would mean nothing on the new one.
        static_cast<void>(SendData<Msg::MESSAGE_LOCOMOTION_RAILCHANGESPLINE>(entity->GetId(), data));
        // A point that is not finite has no nearest point: the rail stays.
        const cVector point(Float(args, 2), Float(args, 3), Float(args, 4), 0.0f);
        auto* rail =
            Active<Entities::ModuleLocomotorRailMatrix>(entity, KindOf::KINDOF_LOCOMOTOR_RAIL_MATRIX);
        if (rail != nullptr && std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z))
            rail->SetTAtPointClosestTo(point);
    }
    return 1;
}

// The second argument is handed on as a bare id, with no check here that an entity stands behind
// it. The answer is 1 with or without a preview module.
s32 LocomotorRailMatrixPreviewSetInitialProperty(RegisterSlot** args)
{
    if (auto* preview = Active<Entities::IBoardPreviewView>(EntityArg(args, 0),
                                                            KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEW))
        preview->SetInitialProperty(Id(args, 1));
    return 1;
}
s32 ResetSpeedDieBusCamera(RegisterSlot** args)
{
    // Argument 0 is read as a plain number first, so that -1, which stands for no entity, ends the
    // call before any lookup.
    if (Int(args, 0) == -1)
        return 0;
    auto* choice = Active<Entities::IBusChoicePreviewView>(
        EntityArg(args, 0), KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEWBUSCHOICE);
    if (choice == nullptr)
        return 0;
    choice->ResetCamera(Bool(args, 1));
    return 1;
}

// Sends the show or hide message to each square of the board scene, passing over ids whose entity
// is not found. The answer is 0 in either case, so it carries no result.
s32 SetDangerZoneView(RegisterSlot** args)
{
    const bool show = Bool(args, 0);
    const cTQGameSceneBoard& board = Board();
    for (u32 i = 0; i < board.GetTileEntityCount(); ++i)
    {
        const u32 square = board.GetTileEntityId(i);
        if (FindEntity(square) == nullptr)
            continue;
        if (show)
            static_cast<void>(SendNoData<Msg::MESSAGE_DANGERZONE_SHOW>(square));
        else
            static_cast<void>(SendNoData<Msg::MESSAGE_DANGERZONE_HIDE>(square));
    }
    return 0;
}

// Places one player's token at the marker and turns it to the look-at entity, using the offset and
// orient modules that share the seed in argument 3.
s32 InitializePlayerPositionForHQ(RegisterSlot** args)
{
    const cTQCGameState* state = GameState();
    const Entity* marker = EntityArg(args, 0);
    Entity* lookAt = EntityArg(args, 1);
    const s32 player = Int(args, 2);
    // This range check protects the dereference of GetPlayer below. With 3 players, indices 0 to 2
    // pass and 3 answers 0.
    if (state == nullptr || player < 0 || player >= PlayerCount())
        return 0;
    Entity* token = PlayerTokenEntity(*state->GetPlayer(player));
    Entities::ModuleBase* offset = WithSeed(token, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET, Int(args, 3));
    // The offset module is required, and this test also covers a player without a token entity.
    // Marker, look-at entity and orient module are optional: the step of a missing one is left out
    // and the answer is still 1.
    if (offset == nullptr)
        return 0;
    if (marker != nullptr)
        Entities::RequestTokenOffset(*offset, marker->GetPosition(), Entities::OffsetType::MOVE_TO_XYZ);
    Entities::ModuleBase* orient = WithSeed(token, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT, Int(args, 3));
    if (orient != nullptr && lookAt != nullptr)
        Entities::RequestTokenTarget(*orient, *lookAt);
    return 1;
}

// Switches the offset and orient modules with the given seed on for the way to the headquarters
// and off for the way back, for each player's token. No positions are set here;
// InitializePlayerPositionForHQ requests those.
s32 MovePlayersToFromHQ(RegisterSlot** args)
{
    const cTQCGameState* state = GameState();
    if (state == nullptr)
        return 0;
    const s32 seed = Int(args, 0);
    const bool toHQ = Bool(args, 1);
    bool found = false;
    for (s32 p = 0; p < PlayerCount(); ++p)
    {
        Entity* token = PlayerTokenEntity(*state->GetPlayer(p));
        for (const KindOf::KindOf kind :
             {KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT})
        {
            Entities::ModuleBase* module = WithSeed(token, kind, seed);
            if (module == nullptr)
                continue;
            // Only an offset module counts for the answer. If the tokens had nothing but orient
            // modules with this seed, those would be switched but the script would get false.
            found = found || kind == KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET;
            if (toHQ)
                module->Activate(false);
            else
                module->Deactivate();
        }
    }
    return Answer(found);
}

s32 InHQCameoSequence(RegisterSlot** args)
{
    if (Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton())
        towers->mInTowerCameo = Bool(args, 0);
    return 1;
}

s32 InIntroCameoSequence(RegisterSlot** args)
{
    if (Entities::ManagerMrTenzCameo* cameo = Entities::ManagerMrTenzCameo::GetSingleton())
        cameo->m_InIntroRoll = Bool(args, 0);
    return 1;
}

s32 InEndgameCameoSequence(RegisterSlot** args)
{
    if (Entities::ManagerMrTenzCameo* cameo = Entities::ManagerMrTenzCameo::GetSingleton())
        cameo->m_InEndgameRoll = Bool(args, 0);
    return 1;
}

// Writes the height to argument 0 even when it is 0, so the script's variable is set on each call.
// A height of 12 writes 12 and answers true; no towers writes 0 and answers false.
s32 GetTallestTowerHeight(RegisterSlot** args)
{
    const Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton();
    const s32 height = towers != nullptr ? towers->TallestTowerHeight() : 0;
    SetInt(args, 0, height);
    return Answer(height != 0);
}

s32 GetTowerHeight(RegisterSlot** args)
{
    const Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton();
    const s32 player = Int(args, 0);
    // With no towers or a player outside 0 to 3, argument 1 is not written and keeps its old
    // value. A script should read it only after a true answer.
    if (towers == nullptr || player < 0 || player > 3)
        return 0;
    const s32 height = towers->TowerHeight(player);
    SetInt(args, 1, height);
    return Answer(height != 0);
}

s32 GetTowerValueChange(RegisterSlot** args)
{
    const Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton();
    const s32 player = Int(args, 0);
    if (towers == nullptr || player < 0 || player > 3)
        return 0;
    const s32 change = towers->TowerValueChange(player);
    SetInt(args, 1, change);
    // The test is for a change in either direction, so a value of -3 answers true just like 3.
    return Answer(change != 0);
}

s32 AnimatePlayersAtHQ(RegisterSlot**)
{
    if (Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton())
        towers->SetHQAvatarAnimations();
    return 1;
}

s32 IdlePlayersAtHQ(RegisterSlot**)
{
    // The towers' players: none without the towers or their game.
    const Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton();
    // The board is touched only inside the loop, so a call without the towers returns before it
    // needs the board scene.
    const s32 players = towers != nullptr ? towers->GetNumberOfPlayers() : 0;
    for (s32 p = 0; p < players; ++p)
        Board().ClearAvatarAnimation(p);
    return 1;
}

// One native serves both ways: argument 0 true sets the line-up animation on each player's avatar,
// false takes it off again.
s32 LineUpCharacters(RegisterSlot** args)
{
    const bool on = Bool(args, 0);
    for (s32 p = 0; p < PlayerCount(); ++p)
        Board().SetAvatarAnimation(p, "LineUp", on);
    return 1;
}

// Notes for each player whether it is in jail now and sets the jail animation on those who are.
// Avatars of players outside jail are not touched, so an animation already set on them stays.
s32 ResetAllPlayersInJailAnimation(RegisterSlot**)
{
    cTQCGameState* state = GameState();
    if (state == nullptr)
        return 1;
    // The loop runs over all four seats and not up to PlayerCount, which is why a null player is
    // expected and skipped.
    for (s32 p = 0; p < 4; ++p)
    {
        cTQPlayerState* player = state->GetPlayer(p);
        if (player == nullptr)
            continue;
        player->m_bWasInJail = player->GetPlayerStatus() == ePS_InJail;
        if (player->m_bWasInJail)
            Board().SetAvatarAnimation(p, Game().m_StartGameOptions.m_IsClassicBoard ? "Sad" : "InJail",
                                       true);
    }
    return 1;
}

// Works on the avatars alone: it needs no game state and leaves the m_bWasInJail marks as they
// are.
s32 ClearAllPlayersInJailAnimation(RegisterSlot**)
{
    for (s32 p = 0; p < 4; ++p)
        Board().SetAvatarAnimation(p, "InJail", false);
    return 1;
}

s32 BankruptPlayer(RegisterSlot**)
{
    if (Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton())
        towers->BankruptPlayer();
    return 1;
}

// The active player, bankrupt or marked for the towers' scene this round:
// its token is switched off and the skinned models of the token and its
// avatar are deactivated.
s32 HideBankruptPlayer(RegisterSlot**)
{
    cTQPlayerState* player = ActivePlayer();
    if (player == nullptr)
        return 0;
    const Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton();
    const s32 id = player->GetPlayerID();
    // The towers' mark counts beside the status, so a player can be hidden whose status is not
    // ePS_Bankrupt. Without the towers the status alone decides.
    const bool marked = towers != nullptr && towers->IsMarkedBankrupt(id);
    cTQGameSceneToken* token = Board().GetToken(player->GetTokenID());
    if ((player->GetPlayerStatus() != ePS_Bankrupt && !marked) || token == nullptr)
        return 0;
    token->SwitchOff();
    token->DeactivateSkinnedModels();
    return 1;
}

// Switches the token modules back on for each player that has a token entity, without looking at
// its status. The answer is true as soon as one such token was found.
s32 ShowBankruptPlayers(RegisterSlot**)
{
    const cTQCGameState* state = GameState();
    if (state == nullptr)
        return 0;
    bool found = false;
    for (s32 p = 0; p < PlayerCount(); ++p)
    {
        Entity* token = PlayerTokenEntity(*state->GetPlayer(p));
        if (token == nullptr)
            continue;
        found = true;
        static_cast<void>(token->ChangeModuleActivation(
            Entities::MakeKindOfBits({KindOf::KINDOF_RENDER_3D_SKINNED, KindOf::KINDOF_TOKEN,
                                      KindOf::KINDOF_VARIABLE, KindOf::KINDOF_CONTAIN,
                                      KindOf::KINDOF_ANIMATE_TENURA, KindOf::KINDOF_SOUNDOBJECT}),
            Entities::ModuleActivationType::ACTIVATE_ALL, kSearchSeed));
        for (const KindOf::KindOf kind :
             {KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET})
        {
            // Seed 1 is fixed here, while the headquarters natives take their seed from the
            // script. Tokens without such a module are passed over.
            if (Entities::ModuleBase* module = WithSeed(token, kind, 1))
                module->Activate(false);
        }
        if (Entities::ModuleBase* locomotor = Active<Entities::ModuleBase>(token, KindOf::KINDOF_LOCOMOTOR))
            locomotor->Activate(false);
    }
    return Answer(found);
}

// The answer is 0 on every path, so the result for the script is the winner's token id in argument
// 0. Without a winner that argument is not written.
s32 MakeWinnerSpecial(RegisterSlot** args)
{
    const cTQCSimulator* simulator = Simulator();
    if (simulator == nullptr || simulator->GetWinnerPlayer() == nullptr || GameState() == nullptr)
        return 0;
    const cTQPlayerState& winner = *simulator->GetWinnerPlayer();
    // A winner whose token has no entity only misses the gold variable; its token id is still
    // written below.
    if (const Entity* token = PlayerTokenEntity(winner))
    {
        Entities::VariableData data;
        data.varName = "TOKENGOLD_VAR";
        data.varState = 1;
        static_cast<void>(SendData<Msg::MESSAGE_VRANER_STATE_CHANGE>(token->GetId(), data));
    }
    SetInt(args, 0, winner.GetTokenID());
    return 0;
}

s32 SetIsPlayingTenurizeSeq(RegisterSlot** args)
{
    if (cTQCSimulator* simulator = Simulator())
        simulator->m_IsPlayingTenurizeSeq = Bool(args, 0);
    return 1;
}

} // namespace Script
