// Players, board squares, dice and the speed die, answered from the running
// game. A token's owner is its token module's; the speed die's chosen square
// is the one the chooser's bus-choice preview names.
#include "game/TQGameSceneBoard.h"
#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/BoardModuleViews.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "rules/state/TQCCardDeck.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Script
{

using namespace GameArgs;
using namespace Tenz;

namespace
{

// Null passes straight through, so callers can hand over CurrentTile() unchecked. The tile type is
// tested before the static cast because the cast itself checks nothing; a null result means either
// no tile or a tile of another type.
const cTQPropertyTile* AsProperty(const cTQTile* tile)
{
    return tile != nullptr && tile->GetType() == eTT_Property ? static_cast<const cTQPropertyTile*>(tile)
                                                              : nullptr;
}

// The current player's square, or null ("needs a game" included).
const cTQTile* CurrentTile()
{
    const cTQPlayerState* player = CurrentPlayer();
    return player != nullptr ? player->GetCurrentTile() : nullptr;
}

// The entity id of a square index of the running game (none: kNoEntity).
u32 SquareIdOfIndex(s32 index)
{
    // The sign test has to come before the cast: -1 as u32 would become 4294967295. With 40 tiles,
    // indices 0 to 39 pass and 40 gives kNoEntity.
    const cTQCGameState* state = GameState();
    if (state == nullptr || index < 0 || static_cast<u32>(index) >= state->GetNumTiles())
        return Entities::kNoEntity;
    return SquareEntityId(static_cast<u32>(index));
}

// The square the chooser's first bus-choice preview names, through that
// square entity's tile module (-1: none, or any link missing).
s32 ChosenSquare(RegisterSlot* const* args)
{
    // Register 0 holds the chooser entity here. The preview module gives an entity id, not an
    // index, so the id is looked up and then turned into a square index.
    const auto* preview = FirstOfType<Entities::IBusChoicePreviewView>(
        EntityArg(args, 0), Entities::KindOf::KINDOF_LOCOMOTORRAILMATRIXPREVIEWBUSCHOICE);
    return preview != nullptr ? SquareIndexOf(FindEntity(preview->GetTileChoice())) : -1;
}

// The owner the entity's token module names (-1: none).
s32 TokenOwner(RegisterSlot* const* args, bool activeOnly)
{
    Entity* token = EntityArg(args, 0);
    const auto* module = activeOnly
                             ? Active<Entities::ModuleToken>(token, Entities::KindOf::KINDOF_TOKEN)
                             : FirstOfType<Entities::ModuleToken>(token, Entities::KindOf::KINDOF_TOKEN);
    return module != nullptr ? module->m_tokenOwner : -1;
}

// Hands out the manager's own flags, indexed by player, rather than a copy. Null means there is no
// manager, and both callers test for that before indexing.
const bool* BankruptFlags()
{
    const Entities::ManagerHQTowers* towers = Entities::ManagerHQTowers::GetSingleton();
    return towers != nullptr ? towers->mBankruptPlayer : nullptr;
}

} // namespace

s32 IsCurrentPlayerHuman(RegisterSlot**)
{
    const cTQPlayerState* player = CurrentPlayer();
    return Answer(player != nullptr && player->GetPlayerType() == ePT_Human);
}

s32 IsCurrentPlayerLocal(RegisterSlot**)
{
    // This test is the only guard in front of the Simulator() and GameState() dereferences below,
    // so it has to stay first.
    if (CurrentPlayer() == nullptr)
        return 0;
    return Answer(Simulator()->IsPlayerLocal(static_cast<u32>(GameState()->GetCurrentPlayerIdx())));
}

// Only the inactive and bankrupt statuses count as out of the game. A player whose status is
// ePS_InJail is still in it.
s32 IsCurrentPlayerInGame(RegisterSlot**)
{
    const cTQPlayerState* player = CurrentPlayer();
    return Answer(player != nullptr && player->GetPlayerStatus() != ePS_Inactive &&
                  player->GetPlayerStatus() != ePS_Bankrupt);
}

// The answer tells whether register 0 was written. Without a current player it keeps its old
// value, so a script should test the answer before using the amount.
s32 GetCurrentPlayerMoney(RegisterSlot** args)
{
    const cTQPlayerState* player = CurrentPlayer();
    if (player == nullptr)
        return 0;
    SetInt(args, 0, player->GetMoney());
    return 1;
}

s32 GetCurrentPlayerNumOwnedProperties(RegisterSlot** args)
{
    const cTQPlayerState* player = CurrentPlayer();
    if (player == nullptr)
        return 0;
    SetInt(args, 0, player->GetNumOwnedProperties());
    return 1;
}

s32 CurrentPlayerHasPassedGoThisGame(RegisterSlot**)
{
    const cTQPlayerState* player = CurrentPlayer();
    return Answer(player != nullptr && player->m_bHasPassedGo);
}

s32 DoesCurrentPlayerOwnATenura(RegisterSlot**)
{
    const cTQPlayerState* player = CurrentPlayer();
    return Answer(player != nullptr && player->OwnsATenura());
}

// Jail is recorded in two places, a flag and a status, and either one is enough. Testing just one
// would miss a player marked only by the other.
s32 IsCurrentPlayerInJail(RegisterSlot**)
{
    const cTQPlayerState* player = CurrentPlayer();
    return Answer(player != nullptr && (player->m_bInJail || player->GetPlayerStatus() == ePS_InJail));
}

s32 WasCurrentPlayerInJail(RegisterSlot**)
{
    const cTQPlayerState* player = CurrentPlayer();
    return Answer(player != nullptr && player->m_bWasInJail);
}

s32 DidCurrentPlayerEscapeFromJail(RegisterSlot**)
{
    const cTQPlayerState* player = CurrentPlayer();
    return Answer(player != nullptr && player->m_bJailEscape);
}

// Resets the flag that DidCurrentPlayerEscapeFromJail reads. Reading does not clear it, so the
// escape keeps being reported until a script calls this or other code changes the flag.
s32 ClearPlayerEscapeFromJail(RegisterSlot**)
{
    cTQPlayerState* player = CurrentPlayer();
    if (player == nullptr)
        return 0;
    player->m_bJailEscape = false;
    return 1;
}

s32 DidPlayerJustDrawGoToJailCard(RegisterSlot**)
{
    const cTQPlayerState* player = CurrentPlayer();
    // The card pointer may be null, so it is tested before the card's type is read.
    return Answer(player != nullptr && player->m_pCurrentCard != nullptr &&
                  player->m_pCurrentCard->m_DialogCardType == DialogCardType::JAIL);
}

// The register and the answer carry different facts: register 0 gets the count of doubles, the
// answer says whether WasDoubleRolled holds. The count is written even when the answer is 0.
s32 GetCurrentPlayerNumberDoublesRolled(RegisterSlot** args)
{
    const cTQPlayerState* player = CurrentPlayer();
    if (player == nullptr)
        return 0;
    // A triple on a speed die roll is reported as no double at all: count 0 and answer 0. This has
    // to run before the normal path, which would otherwise report the player's stored count.
    if (Simulator()->IsSpeedDieRoll(static_cast<u32>(GameState()->GetCurrentPlayerIdx())) &&
        player->WasTripleRolled())
    {
        SetInt(args, 0, 0);
        return 0;
    }
    SetInt(args, 0, player->GetNumDoublesRolled());
    return Answer(player->WasDoubleRolled());
}

s32 HasCurrentPlayerRolledTriples(RegisterSlot**)
{
    const cTQPlayerState* player = CurrentPlayer();
    return Answer(player != nullptr && player->WasTripleRolled());
}

// quirk: answers 0 even when the salary is paid.
s32 PayCurrentPlayer(RegisterSlot**)
{
    cTQCSimulator* simulator = Simulator();
    const cTQCGameState* state = GameState();
    // The index is checked for being non-negative before the cast, since -1 would turn into a huge
    // player number.
    if (simulator != nullptr && state != nullptr && state->GetCurrentPlayerIdx() >= 0)
        simulator->PlayerPaySalary(static_cast<u32>(state->GetCurrentPlayerIdx()));
    return 0;
}

// The answer is 0 on every path, so it says nothing about success. The result is only the entity
// id in register 0, which stays as it was when there is no player, tile or square entity.
s32 GetCurrentPlayerTileEntity(RegisterSlot** args)
{
    const cTQTile* tile = CurrentTile();
    if (tile != nullptr)
    {
        if (const Entity* square = SquareEntity(tile->GetTileID()))
            SetInt(args, 0, static_cast<s32>(square->GetId()));
    }
    return 0;
}

// On a property the answer is 1 and register 0 gets its property type. On other squares the
// register is left alone.
s32 IsCurrentPlayerTileProperty(RegisterSlot** args)
{
    const cTQPropertyTile* property = AsProperty(CurrentTile());
    if (property == nullptr)
        return 0;
    SetInt(args, 0, static_cast<s32>(property->GetPropertyType()));
    return 1;
}

s32 IsCurrentPlayerPropertyMortgaged(RegisterSlot**)
{
    const cTQPropertyTile* property = AsProperty(CurrentTile());
    return Answer(property != nullptr && property->m_Mortgaged);
}

s32 IsCurrentPlayerTileSkellan(RegisterSlot**)
{
    const cTQTile* tile = CurrentTile();
    return Answer(tile != nullptr && tile->GetType() == eTT_Skellan);
}

s32 IsCurrentPlayerOnATenura(RegisterSlot**)
{
    const cTQPropertyTile* property = AsProperty(CurrentTile());
    return Answer(property != nullptr && property->GetTenura() != nullptr);
}

s32 IsCurrentPlayerOnOwnTenura(RegisterSlot**)
{
    const cTQPropertyTile* property = AsProperty(CurrentTile());
    // CurrentPlayer() needs no null test of its own: property can only be non-null when
    // CurrentTile() found a current player.
    return Answer(property != nullptr && property->GetTenura() != nullptr &&
                  property->GetTenura()->PlayerHoldsTenura(CurrentPlayer()));
}

s32 GetPlayerTileEntityFromToken(RegisterSlot** args)
{
    const cTQCGameState* state = GameState();
    // Register 0 is the token entity, and the scene board maps it to a player number, with -1 for
    // no match. The square goes to register 1, and as in GetCurrentPlayerTileEntity the answer is
    // 0 either way.
    const s32 player = cTQGameSceneBoard::GetSingleton()->GetPlayerIDFromTokenEntity(EntityArg(args, 0));
    if (state == nullptr || player == -1 || state->GetPlayer(player) == nullptr)
        return 0;
    const cTQTile* tile = state->GetPlayer(player)->GetCurrentTile();
    if (tile != nullptr)
    {
        const u32 square = SquareEntityId(tile->GetTileID());
        if (square != Entities::kNoEntity)
            SetInt(args, 1, static_cast<s32>(square));
    }
    return 0;
}

// Register 0 is a square entity, register 1 a signed offset and register 2 receives the resulting
// square. Of 40 squares, index 38 with offset 5 gives 43, which wraps to 3; index 2 with offset -5
// gives -3, which wraps to 37.
s32 GetTileEntityRelativeToThis(RegisterSlot** args)
{
    const cTQCGameState* state = GameState();
    if (Simulator() == nullptr || state == nullptr)
        return 0;
    const s32 count = static_cast<s32>(state->GetNumTiles());
    const s32 index = SquareIndexOf(EntityArg(args, 0));
    if (index < 0 || index >= count)
        return 0;
    // The offset is added in 64 bits: a huge offset must not wrap.
    s64 n = static_cast<s64>(index) + Int(args, 1);
    if (n >= count)
        n %= count;
    else if (n < 0)
        n += count; // quirk: once; below -count the square does not exist
    // Still negative after the single addition: index 2 with offset -50 gives -48, then -8.
    // Register 2 is then left unchanged.
    if (n < 0)
        return 0;
    const u32 square = SquareIdOfIndex(static_cast<s32>(n));
    if (square != Entities::kNoEntity)
        SetInt(args, 2, static_cast<s32>(square));
    return 0;
}

s32 UnownedPropertyExists(RegisterSlot**)
{
    const cTQCGameState* state = GameState();
    if (state == nullptr)
        return 0;
    for (s32 i = 0; i < 40; ++i)
    {
        // The loop visits every kind of square, and AsProperty turns those that are not properties
        // into null so they are skipped.
        const cTQPropertyTile* property = AsProperty(state->GetTile(i));
        // Unowned means owned by the banker, so the owner is compared with GetBanker() and not
        // with null.
        if (property != nullptr && property->GetOwner() == state->GetBanker())
            return 1;
    }
    return 0;
}

// quirk: the count register keeps its value when the property is no station.
s32 NumberRailroadsOwned(RegisterSlot** args)
{
    const cTQCGameState* state = GameState();
    if (state == nullptr)
        return 0;
    const cTQPropertyTile* property = state->GetProperty(Int(args, 0));
    if (property == nullptr || property->GetTenura() == nullptr || property->GetPropertyType() != ePT_Station)
        return 0;
    // The count is for whoever owns this property, not for the current player. Register 0 picks
    // the property by its property index, and register 1 receives the count.
    SetInt(args, 1, property->GetTenura()->GetNumPropertiesHeldByPlayer(property->GetOwner()));
    return 1;
}

// Counts owners, not properties: two different players must each hold at least one. One player
// with ten properties and three with none gives 1 owner, hence 0.
s32 PropertyTradeExists(RegisterSlot**)
{
    const cTQCGameState* state = GameState();
    if (state == nullptr)
        return 0;
    s32 owners = 0;
    for (s32 p = 0; p < 4; ++p)
    {
        const cTQPlayerState* player = state->GetPlayer(p);
        owners += player != nullptr && player->GetNumOwnedProperties() > 0 ? 1 : 0;
    }
    return Answer(owners >= 2);
}

// Unlike most natives here, the return value is the owner's number itself and not a yes or no.
// Player 0 therefore returns 0, and -1 means no owner.
s32 GetTokenOwner(RegisterSlot** args)
{
    return TokenOwner(args, true);
}

s32 IsPlayerBankruptThisRound(RegisterSlot**)
{
    const cTQCGameState* state = GameState();
    const bool* flags = BankruptFlags();
    if (state == nullptr || flags == nullptr)
        return 0;
    // The second bound keeps the index within the first four flags, whatever player count the
    // state reports.
    for (u32 p = 0; p < state->GetNumPlayers() && p < 4; ++p)
    {
        if (flags[p])
            return 1;
    }
    return 0;
}

// The lowest flagged index wins: if players 1 and 3 are both flagged, register 0 gets 1. The loop
// must use the same bounds as IsPlayerBankruptThisRound, or the two natives could disagree.
s32 GetPlayerBankruptThisRound(RegisterSlot** args)
{
    const cTQCGameState* state = GameState();
    const bool* flags = BankruptFlags();
    if (state != nullptr && flags != nullptr)
    {
        for (u32 p = 0; p < state->GetNumPlayers() && p < 4; ++p)
        {
            if (flags[p])
            {
                SetInt(args, 0, static_cast<s32>(p));
                return 1;
            }
        }
    }
    // Here the register is overwritten on failure too, so an index from an earlier call cannot be
    // mistaken for a new one.
    SetInt(args, 0, -1);
    return 0;
}

s32 IsThisPlayerBankrupt(RegisterSlot** args)
{
    const cTQCGameState* state = GameState();
    const cTQPlayerState* owner = state != nullptr ? state->GetPlayer(TokenOwner(args, false)) : nullptr;
    return Answer(owner != nullptr && owner->GetPlayerStatus() == ePS_Bankrupt);
}

s32 GetWinnerTokenID(RegisterSlot** args)
{
    const cTQCSimulator* simulator = Simulator();
    if (simulator != nullptr && simulator->GetWinnerPlayer() != nullptr)
        SetInt(args, 0, simulator->GetWinnerPlayer()->GetTokenID());
    return 0;
}

// The winner's avatar character: the avatar its token stands for, when that
// entity has an avatar character module; else the entity keeps its value.
s32 GetWinnerAvatarID(RegisterSlot** args)
{
    const cTQCSimulator* simulator = Simulator();
    const cTQPlayerState* winner = simulator != nullptr ? simulator->GetWinnerPlayer() : nullptr;
    Entity* token = winner != nullptr ? PlayerTokenEntity(*winner) : nullptr;
    auto* module = FirstOfType<Entities::ModuleToken>(token, Entities::KindOf::KINDOF_TOKEN);
    Entity* avatar = module != nullptr ? FindEntity(module->GetAvatar()) : nullptr;
    // Each missing link above is carried on as null, so this one test decides for the whole chain
    // from winner to avatar. GetId() is reached only when the module was found.
    if (FirstOfType<Entities::ModuleBase>(avatar, Entities::KindOf::KINDOF_AI_CHARACTERAVATAR) != nullptr)
        SetInt(args, 0, static_cast<s32>(avatar->GetId()));
    return 0;
}

s32 IsDealingProperties(RegisterSlot**)
{
    const cTQCSimulator* simulator = Simulator();
    return Answer(simulator != nullptr && simulator->m_IsDealingProperties);
}

s32 IsSpeedDieRoll(RegisterSlot**)
{
    const cTQCSimulator* simulator = Simulator();
    // Asks about the simulator's active player, whereas GetCurrentPlayerNumberDoublesRolled passes
    // the game state's current player index.
    return Answer(simulator != nullptr && simulator->IsSpeedDieRoll(simulator->GetActivePlayerID()));
}

// quirk: 5 without a game.
s32 GetSpeedDieResult(RegisterSlot**)
{
    const cTQCSimulator* simulator = Simulator();
    return simulator != nullptr
               ? static_cast<s32>(simulator->GetSpeedDieResult(simulator->GetActivePlayerID()))
               : 5;
}

s32 CurrentPlayerHasMadeSpeedDieSelectATileChoice(RegisterSlot**)
{
    const cTQPlayerState* player = CurrentPlayer();
    // -1 marks a choice not yet made. SetSpeedDieAnyTileChoice stores only values of 0 or more, so
    // a successful call there makes this true.
    return Answer(player != nullptr && player->m_SpeedDieAnyTileChoice != -1);
}

s32 CurrentPlayerHasMadeSpeedDieBusChoice(RegisterSlot**)
{
    const cTQPlayerState* player = CurrentPlayer();
    return Answer(player != nullptr && player->m_SpeedDieBusChoice != -1);
}

s32 SetSpeedDieAnyTileChoice(RegisterSlot** args)
{
    cTQPlayerState* player = CurrentPlayer();
    // Register 0 is compared with -1 before it is treated as an entity. ChosenSquare also gives -1
    // on failure, so the one test below covers both cases.
    const s32 chosen = Int(args, 0) == -1 ? -1 : ChosenSquare(args);
    if (player == nullptr || chosen < 0)
        return 0;
    player->SetPlayerSpeedDieAnyTileChoice(chosen);
    return 1;
}

// The player's choice is stored as a code, not as a square: 5 for the first die, 6 for the second
// and 7 for their sum. It is worked out by matching the chosen square against the three reachable
// ones.
s32 SetSpeedDieBusChoice(RegisterSlot** args)
{
    cTQPlayerState* player = CurrentPlayer();
    const s32 chosen = Int(args, 0) == -1 ? -1 : ChosenSquare(args);
    if (player == nullptr || chosen < 0 || player->GetCurrentTile() == nullptr)
        return 0;
    const s32 count = static_cast<s32>(GameState()->GetNumTiles());
    const s32 t = static_cast<s32>(player->GetCurrentTile()->GetTileID());
    const s32 d0 = player->m_iDice[0];
    const s32 d1 = player->m_iDice[1];
    s32 choice = -1;
    // On square 35 of 40 with dice 3 and 6, the reachable squares are 38, 1 and 4, so choosing
    // square 1 gives 6. With equal dice the first two squares coincide and the earlier test wins,
    // giving 5.
    if (chosen == (t + d0) % count)
        choice = 5;
    else if (chosen == (t + d1) % count)
        choice = 6;
    else if (chosen == (t + d0 + d1) % count)
        choice = 7;
    if (choice == -1)
        return 0;
    player->SetPlayerSpeedDieBusChoice(choice);
    return 1;
}

s32 GetSpeedDieBusTiles(RegisterSlot** args)
{
    const cTQPlayerState* player = CurrentPlayer();
    if (Int(args, 0) == -1 || player == nullptr || player->GetCurrentTile() == nullptr)
        return 0;
    const s32 count = static_cast<s32>(GameState()->GetNumTiles());
    const s32 t = static_cast<s32>(player->GetCurrentTile()->GetTileID());
    s32 d0 = player->m_iDice[0];
    s32 d1 = player->m_iDice[1];
    // The dice are put in ascending order in local copies, so register 1 gets the nearer square
    // and m_iDice keeps its order. SetSpeedDieBusChoice works on the unsorted dice, so register 1
    // need not match code 5.
    if (d1 < d0)
    {
        const s32 swap = d0;
        d0 = d1;
        d1 = swap;
    }
    // Writes nothing when the square has no entity, so that register keeps its old value while the
    // native still answers 1.
    const auto put = [args](u32 slot, s32 index)
    {
        const u32 square = SquareIdOfIndex(index);
        if (square != Entities::kNoEntity)
            SetInt(args, slot, static_cast<s32>(square));
    };
    // From square 10 with dice 6 and 2, registers 1, 2 and 3 get the entities of squares 12, 16
    // and 18. The remainder wraps sums that run past the last square.
    put(1, (t + d0) % count);
    put(2, (t + d1) % count);
    put(3, (t + d0 + d1) % count);
    return 1;
}

} // namespace Script
