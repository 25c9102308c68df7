#include "game/TQGameSceneBoard.h"

#include <cstdio>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/SceneLog.h"
#include "foundation/core/Trace.h"
#include "foundation/loop/Clocks.h"
#include "game/SceneAudio.h"
#include "game/TQAction.h"
#include "game/TQGameSceneEvents.h"
#include "game/Tenura.h"
#include "rules/TQSceneCallbacks.h"
#include "rules/state/TQCGameState.h"

cTQGameSceneBoard cTQGameSceneBoard::s_Singleton;

Entities::Entity* cTQGameSceneToken::GetTokenEntity() const
{
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    return entities != nullptr && m_EntityId != 0xFFFFFFFF ? entities->FindEntity(m_EntityId) : nullptr;
}

cTQGameSceneToken* cTQGameSceneBoard::GetToken(s32 tokenId)
{
    for (cTQGameSceneToken& token : m_Tokens)
        if (token.m_EntityId != 0xFFFFFFFF && token.m_TokenId == tokenId)
            return &token;
    return nullptr;
}

namespace
{
// The dice's starting places by owner seat: the first die's (x, z) and the
// step from one die to the next; every die starts 15 above the board.
constexpr f32 kRollStart[4][2] = {
    {-12.0f, -4.68553f}, {12.0f, -4.68553f}, {-12.0f, 25.3145f}, {12.0f, 25.3145f}};
constexpr f32 kRollStep[4][2] = {{-2.0f, 2.0f}, {2.0f, 2.0f}, {-2.0f, -2.0f}, {2.0f, -2.0f}};
constexpr f32 kRollHeight = 15.0f;
} // namespace

void cTQGameSceneBoard::StartGame()
{
    for (u32 i = 0; i < kDiceCount; ++i)
    {
        char name[128];
        std::snprintf(name, sizeof(name), "Tenura_Die%u_Rev", static_cast<unsigned>(i + 1));
        Tenz::iTQSceneEntity* entity = m_pEntities != nullptr ? m_pEntities->FindEntity(name) : nullptr;
        m_Dice[i].Init();
        m_Dice[i].Register(entity);
        if (entity == nullptr)
            Trace::Line(Trace::kFlow, "board: no die entity %s: its rolls show face 0", name);
    }
    m_NumRollingDice = 0;
    m_PlayerRollingDie = -1;
    m_StartDie = 0;
    m_bDiceStopped = false;
    // The game's scene has stepped no frame yet.
    m_Now = cTime();
    m_bIsReady = true;
}

void cTQGameSceneBoard::FinishGame()
{
    for (Tenz::cTQDie& die : m_Dice)
    {
        die.OnFinishGame();
        die.Register(nullptr);
    }
    m_bIsReady = false;
    m_pCallbacks = nullptr;
    m_pGameState = nullptr;
    m_NumRollingDice = 0;
    m_PlayerRollingDie = -1;
    m_DiceShakingPlayer = -1;
}

bool cTQGameSceneBoard::StartDiceRoll(s32 owner, s32 count, s32 first)
{
    // The place tables hold four seats; the roll stays inside the twelve dice.
    const s32 from = count == 1 ? owner : first;
    if (owner < 0 || owner > 3 || count < 1 || from < 0 || from + count > static_cast<s32>(kDiceCount))
    {
        Trace::Line(Trace::kFlow, "board: dice roll refused: seat %d, %d dice from %d",
                    static_cast<int>(owner), static_cast<int>(count), static_cast<int>(first));
        return false;
    }
    // quirk: a single die is the one numbered as the seat.
    m_PlayerRollingDie = count == 1 ? owner : -1;
    for (s32 i = from; i < from + count; ++i)
    {
        Tenz::cTQDie& die = m_Dice[i];
        die.SetOwner(static_cast<u32>(owner));
        die.SetPosition(cVector(kRollStart[owner][0] + static_cast<f32>(i) * kRollStep[owner][0], kRollHeight,
                                kRollStart[owner][1] + static_cast<f32>(i) * kRollStep[owner][1], 1.0f));
        die.ThrowDie(i, m_View, cVector(0.0f, 0.0f, 0.0f));
        die.ShowDie();
    }
    m_StartDie = from;
    m_NumRollingDice = count;
    return true;
}

void cTQGameSceneBoard::ClearAllDice()
{
    Tenz::cTQDie::Hide(m_Dice, kDiceCount);
}

const Tenz::cTQPlayerState* cTQGameSceneBoard::SeatPlayer(s32 seat) const
{
    return m_pGameState != nullptr ? m_pGameState->GetPlayer(seat) : nullptr;
}

bool cTQGameSceneBoard::RollWaitsForReport() const
{
    if (m_NumRollingDice <= 0)
        return false;
    if (m_PlayerRollingDie >= 0)
        return !m_Dice[m_PlayerRollingDie].IsRolling();
    return !Tenz::cTQDie::IsRolling(&m_Dice[m_StartDie], static_cast<u32>(m_NumRollingDice));
}

void cTQGameSceneBoard::CheckRollCompletion()
{
    if (m_NumRollingDice <= 0)
        return;
    if (m_PlayerRollingDie >= 0)
    {
        if (m_Dice[m_PlayerRollingDie].IsRolling())
            return;
        s32 face = m_Dice[m_PlayerRollingDie].GetResult();
        const s32 seat = m_PlayerRollingDie;
        m_NumRollingDice = 0;
        m_PlayerRollingDie = -1;
        SceneLog::Write("scene dice-finished player %d faces %d %d %d", static_cast<int>(seat),
                        static_cast<int>(face), 0, 0);
        if (m_pCallbacks != nullptr)
            m_pCallbacks->DiceRollFinished(seat, 1, &face);
        return;
    }
    const u32 count = static_cast<u32>(m_NumRollingDice);
    Tenz::cTQDie* dice = &m_Dice[m_StartDie];
    // quirk: the start roll is not reported while its prompt lasts.
    if (Tenz::cTQDie::IsRolling(dice, count) ||
        (m_pGameState != nullptr && m_pGameState->GetCurrentState() == eTQCState::INTRO_ROLLDICE_PROMPT))
        return;
    m_NumRollingDice = 0;
    s32 faces[kDiceCount] = {};
    Tenz::cTQDie::GetResult(dice, count, faces);
    const s32 owner = static_cast<s32>(dice[0].GetOwner());
    SceneLog::Write("scene dice-finished player %d faces %d %d %d", static_cast<int>(owner),
                    static_cast<int>(faces[0]), static_cast<int>(faces[1]),
                    static_cast<int>(count >= 3 ? faces[2] : 0));
    if (m_pCallbacks != nullptr)
        m_pCallbacks->DiceRollFinished(owner, static_cast<s32>(count), faces);
    if (m_pGameState != nullptr && m_pGameState->GetCurrentState() == eTQCState::INTRO_ROLLDICE)
        return;
    const Tenz::cTQPlayerState* player = SeatPlayer(owner);
    if (player == nullptr)
        return;
    if (player->WasDoubleRolled())
    {
        Tenz::cTQDie::DisplayDoublesEffect(dice, count);
        (void)GetSceneAudio().TriggerAudioEvent(Tenz::cTQDie::kAudioDiceThrowDoubles, -1);
    }
    else if (player->WasTripleRolled())
    {
        Tenz::cTQDie::DisplayTriplesEffect(dice, count);
        (void)GetSceneAudio().TriggerAudioEvent(Tenz::cTQDie::kAudioSpeedDieTriples, -1);
    }
}

void cTQGameSceneBoard::Step(const cTime& now)
{
    m_Now = now;
    if (!m_bIsReady)
        return;
    if (m_PlayerRollingDie >= 0)
        static_cast<void>(m_Dice[m_PlayerRollingDie].Update(m_View, now));
    else
        Tenz::cTQDie::Update(m_Dice, kDiceCount, m_View, now);
    Tenz::gTQActionManager.Update(KESTRA::Clocks::GetActiveGameClock());
    Tenz::cTQGameSceneManager::m_Manager.Update();
    CheckRollCompletion();
}

bool cTQGameSceneBoard::NextDiceDue(cTime& due) const
{
    bool any = false;
    for (u32 i = 0; i < kDiceCount; ++i)
    {
        if (m_PlayerRollingDie >= 0 && static_cast<s32>(i) != m_PlayerRollingDie)
            continue;
        cTime at;
        if (!m_Dice[i].NextDue(m_Now, m_bDiceStopped, at))
            continue;
        if (!any || at.m_Ticks - due.m_Ticks < 0)
            due = at;
        any = true;
    }
    return any;
}

void cTQGameSceneBoard::SetToken(s32 slot, s32 tokenId, u32 entityId)
{
    if (slot < 0 || slot >= kPlayers)
        return;
    m_Tokens[slot].m_TokenId = tokenId;
    m_Tokens[slot].m_EntityId = entityId;
}

void cTQGameSceneBoard::EnableDiceShaking(s32 player)
{
    m_DiceShakingPlayer = player;
    SceneLog::Write("board dice-shaking on player %d", static_cast<int>(player));
}

void cTQGameSceneBoard::DisableDiceShaking()
{
    if (m_DiceShakingPlayer >= 0)
        SceneLog::Write("board dice-shaking off");
    m_DiceShakingPlayer = -1;
}

void cTQGameSceneBoard::SetAvatarAnimation(s32 player, const char* name, bool value)
{
    m_LastAvatarAnimation = {};
    m_LastAvatarAnimation.m_Player = player;
    m_LastAvatarAnimation.m_bValue = value;
    for (u32 i = 0; name && name[i] != 0 && i + 1 < sizeof(m_LastAvatarAnimation.m_Name); ++i)
        m_LastAvatarAnimation.m_Name[i] = name[i];
    ++m_AvatarAnimationCount;
    SceneLog::Write("board avatar-animation player %d %s %d", static_cast<int>(player), name ? name : "",
                    value ? 1 : 0);
}

void cTQGameSceneBoard::ActivateToken(s32 player, u32 square)
{
    if (player < 0 || player >= kPlayers)
        return;
    m_TokenSquares[player] = static_cast<s32>(square);
    SceneLog::Write("board token player %d square %u", static_cast<int>(player),
                    static_cast<unsigned>(square));
}

s32 cTQGameSceneBoard::GetTokenSquare(s32 player) const
{
    return player >= 0 && player < kPlayers ? m_TokenSquares[player] : -1;
}

namespace
{

// Adds id to a list of at most capacity ids unless it is there already.
void AddOnce(u32* ids, u32& count, u32 capacity, u32 id)
{
    for (u32 i = 0; i < count; ++i)
        if (ids[i] == id)
            return;
    if (count < capacity)
        ids[count++] = id;
}

} // namespace

void cTQGameSceneBoard::AddTile(const Entities::Entity* tile)
{
    if (tile == nullptr)
        return;
    AddOnce(m_TileIds, m_TileCount, kMaxTiles, tile->GetId());
    SceneLog::Write("board tile entity %s", tile->GetName().c_str());
}

void cTQGameSceneBoard::AddPlayer(const Entities::Entity* player)
{
    if (player == nullptr)
        return;
    AddOnce(m_PlayerEntityIds, m_PlayerEntityCount, kPlayers, player->GetId());
    SceneLog::Write("board player entity %s", player->GetName().c_str());
}

s32 cTQGameSceneBoard::AddPlayerToken(const Entities::Entity* token)
{
    if (token == nullptr)
        return -1;
    for (s32 p = 0; p < kPlayers; ++p)
    {
        if (m_Tokens[p].m_EntityId == token->GetId())
            return p;
    }
    for (s32 p = 0; p < kPlayers; ++p)
    {
        if (m_Tokens[p].m_EntityId == 0xFFFFFFFFu)
        {
            SetPlayerToken(p, token);
            return p;
        }
    }
    return -1;
}

void cTQGameSceneBoard::ClearBoardEntities()
{
    m_TileCount = 0;
    m_PlayerEntityCount = 0;
    for (s32 p = 0; p < kPlayers; ++p)
        SetPlayerToken(p, nullptr);
}

void cTQGameSceneBoard::SetPlayerToken(s32 player, const Entities::Entity* token,
                                       const Tenz::cTQPlayerState* state)
{
    if (player < 0 || player >= kPlayers)
        return;
    m_Tokens[player].m_EntityId = token != nullptr ? token->GetId() : 0xFFFFFFFFu;
    m_Tokens[player].m_pPlayer = state;
}

const Tenz::cTQPlayerState* cTQGameSceneBoard::GetTokenOwner(const Entities::Entity* token) const
{
    const s32 seat = GetPlayerIDFromTokenEntity(token);
    if (seat < 0)
        return nullptr;
    if (m_Tokens[seat].m_pPlayer != nullptr)
        return m_Tokens[seat].m_pPlayer;
    const Tenz::cTQCGameState* state = Tenura::GetSingleton()->GetGameState();
    return state != nullptr ? state->GetPlayer(seat) : nullptr;
}

s32 cTQGameSceneBoard::GetPlayerIDFromTokenEntity(const Entities::Entity* token) const
{
    if (token == nullptr)
        return -1;
    const Tenz::cTQCGameState* state = Tenura::GetSingleton()->GetGameState();
    for (s32 p = 0; p < kPlayers; ++p)
    {
        if (m_Tokens[p].m_EntityId != token->GetId())
            continue;
        const Tenz::cTQPlayerState* player = m_Tokens[p].m_pPlayer != nullptr ? m_Tokens[p].m_pPlayer
                                             : state != nullptr               ? state->GetPlayer(p)
                                                                              : nullptr;
        if (player != nullptr &&
            (player->GetPlayerStatus() == ePS_Bankrupt || player->GetPlayerStatus() == ePS_Inactive))
            return -1;
        return p;
    }
    return -1;
}

void cTQGameSceneBoard::HideDice(u32 count)
{
    ++m_DiceHideCount;
    Tenz::cTQDie::Hide(m_Dice, count < kDiceCount ? count : kDiceCount);
    SceneLog::Write("board dice hidden %u", static_cast<unsigned>(count));
}
