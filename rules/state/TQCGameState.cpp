/*
 * Sets up, runs, saves and measures one game on top of the seats, squares and banker of the base
 * game state. A game begins in one of the two Initialise forms, which rebuild the seats and then
 * take their values either from the rule set or from a save record that SaveGame can fill. During
 * play SetState only opens a move between states; CheckForStateTransitions, reached through
 * GetCurrentState, closes it and calls the host's script. Sub-machines and the rule set are held
 * as plain pointers, so they must outlive their use here.
 */
#include "rules/state/TQCGameState.h"

#include "rules/state/Money.h"
#include "rules/state/TQBoardSaveData.h"
#include "rules/state/TQTextHooks.h"

namespace Tenz
{

// Both decks need the way back to this state: DrawCardID asks it how many get-out-of-jail cards
// are held. With no game set, that count is 0 and a draw never passes over such a card.
cTQCGameState::cTQCGameState()
{
    m_SkellanCards.m_pGameState = this;
    m_TolvaneChestCards.m_pGameState = this;
}

// Shared by both Initialise forms, so a new and a restored seat start from the same reset. The
// index is not checked here; callers keep it below kNumSeats.
cTQPlayerState& cTQCGameState::CreateSeat(u32 i, const cTenuraProfile::LoadData& loadData)
{
    cTQPlayerState& player = m_Players[i];
    player.Create(this);
    char16_t name[cTenuraProfile::LoadData::kNameLength];
    for (u32 c = 0; c < cTenuraProfile::LoadData::kNameLength; ++c)
        name[c] = loadData.mPlayerNames[i][c];
    // A name that fills the whole array has no terminator of its own; its last character is given
    // up for one.
    name[cTenuraProfile::LoadData::kNameLength - 1] = 0;
    player.Init(name, loadData.mPlayerTokenID[i], static_cast<s32>(i));
    return player;
}

bool cTQCGameState::Initialise(const cTenuraProfile::LoadData& loadData,
                               const cTenuraProfile::ClassicRuleSet* ruleSet)
{
    if (!ruleSet)
        return false;
    m_CurrentTurnIndex = 0;
    m_CurrentPlayer = 0;
    m_TaxBucket = 0;
    sBoardVersion::Bump();
    m_pRuleSet = ruleSet;
    m_bGameStarted = false;
    for (u32 i = 0; i < kNumSeats; ++i)
    {
        cTQPlayerState& player = CreateSeat(i, loadData);
        // A new game's player record: the start cash, on the start square, never
        // in jail yet.
        player.SetMoney(ruleSet->mStartCash);
        player.m_TurnsInJail = 0;
        player.m_TimesSentToJail = 0;
        player.SetCurrentTile(GetTile(0));
    }
    SetGameMode(eTQC_Classic);
    for (cTQPropertyTile& p : m_PropertyTiles)
        p.m_LockLevel = ruleSet->mHotelLockLevel;
    // The lock levels were written straight into the squares, so the layout count has to be moved
    // here.
    sBoardVersion::BumpLayout();
    m_RankCalculated = false;
    return true;
}

bool cTQCGameState::Initialise(const cTenuraProfile::LoadData& loadData, const cTQBoardSaveData* saveRecord,
                               const cTenuraProfile::ClassicRuleSet* ruleSet, bool continuingSave)
{
    // All refusals come before the first write, so a record that does not fit leaves the running
    // game as it was.
    if (!ruleSet || !saveRecord ||
        !saveRecord->FitsGame(m_uiNumPlayers, &m_SkellanCards, &m_TolvaneChestCards))
        return false;
    const cTQBoardSaveData& record = *saveRecord;
    m_CurrentTurnIndex = 0;
    m_CurrentPlayer = 0;
    m_TaxBucket = continuingSave ? record.m_FreeParkingCash : 0;
    sBoardVersion::Bump();
    m_pRuleSet = ruleSet;
    m_bGameStarted = false;
    s32 nextBankruptcy = 0;
    for (u32 i = 0; i < kNumSeats; ++i)
    {
        cTQPlayerState& player = CreateSeat(i, loadData);
        const cTQBoardSaveData::cPlayerInfo& saved = record.m_pPlayers[i];
        saved.RestorePlayer(&player);
        if (continuingSave)
            (void)SetPlayerNameText(static_cast<s32>(i), player.GetName());
        player.SetCurrentTile(saved.m_CurrentTileIdx == -1 ? nullptr : GetTile(saved.m_CurrentTileIdx));
        // Finds the first order number after those in the record: saved orders 0 and 2 raise it to
        // 1 and then to 3. Seats marked kNotBankrupt are left out, or the marker itself would push
        // the counter up.
        if (saved.m_BankruptcyOrder >= 0 && saved.m_BankruptcyOrder < cTQPlayerState::kNotBankrupt &&
            saved.m_BankruptcyOrder >= nextBankruptcy)
            nextBankruptcy = saved.m_BankruptcyOrder + 1;
    }
    // Each Init started the shared bankruptcy order again; a later bankruptcy
    // comes after those of the saved game.
    cTQPlayerState::s_BankruptcyCounter = nextBankruptcy;
    SetGameMode(eTQC_Classic);
    for (cTQPropertyTile& p : m_PropertyTiles)
        p.m_LockLevel = ruleSet->mHotelLockLevel;
    sBoardVersion::BumpLayout();
    // The bank takes back what an earlier game left with the players, so that
    // only the record's owners hold properties.
    for (cTQPropertyTile& p : m_PropertyTiles)
        if (p.GetOwner() != GetBanker())
            (void)GetBanker()->BuyProperty(&p, false, true, true);
    s32 player = 0, turn = 0;
    u32 started = 0;
    // FitsGame has checked every owner against the seats.
    (void)record.RestoreTurn(m_Players,
                             static_cast<u16>(m_uiNumPlayers < kNumSeats ? m_uiNumPlayers : kNumSeats),
                             GetBanker(), m_pTiles, static_cast<u16>(kNumTiles), &player, &turn, &started);
    m_CurrentPlayer = player;
    m_CurrentTurnIndex = turn;
    (void)record.RestoreCards(&m_SkellanCards, &m_TolvaneChestCards);
    m_RankCalculated = false;
    m_bGameStarted = started == 1;
    return true;
}

void cTQCGameState::Deinit()
{
    // The sub-machines are only forgotten, neither deactivated nor deleted. They have to be
    // registered again before a later game can use them.
    m_bGameStarted = false;
    for (iTQSubStateMachine*& machine : m_SubStateMachines)
        machine = nullptr;
    for (cTQPlayerState& player : m_Players)
        player.Deinit();
}

bool cTQCGameState::SetState(s32 state)
{
    if (state < 0 || state >= eTQCState::NUM_STATES)
        return false;
    // The slot is looked up by the state being left, so this must come before m_State is
    // overwritten.
    if (iTQSubStateMachine* current = m_SubStateMachines[m_State])
        current->Deactivate();
    m_State = eTQCState::TRANSITIONING_TO_NEXT_STATE;
    m_NextState = static_cast<eTQCState::eTQCState>(state);
    if (iTQSubStateMachine* next = m_SubStateMachines[state])
    {
        next->Activate();
        // A machine still done from an earlier visit would let the next CheckForStateTransitions
        // finish the move at once, before the machine had done its work for this visit.
        if (next->IsDone())
            next->Restart();
    }
    return true;
}

void cTQCGameState::CheckForStateTransitions()
{
    if (m_State != eTQCState::TRANSITIONING_TO_NEXT_STATE || m_NextState == eTQCState::NO_NEXT_STATE)
        return;
    const iTQSubStateMachine* machine = m_SubStateMachines[m_NextState];
    if (machine && !machine->IsDone())
        return;
    m_LastState = m_State;
    m_State = m_NextState;
    // The move is fully recorded before the host is called, so a script that asks for the state,
    // or starts another move, meets a settled machine.
    m_NextState = eTQCState::NO_NEXT_STATE;
    if (!m_pHost)
        return;
    // The id is looked up once and kept. While the host does not know the script, the lookup is
    // repeated at each completed move.
    if (m_StateEnterScriptId == iTQGameHost::kNoScript)
        m_StateEnterScriptId = m_pHost->FindScript(kStateEnterScriptName);
    if (m_StateEnterScriptId != iTQGameHost::kNoScript)
        m_pHost->RunScript(m_StateEnterScriptId, m_State);
}

bool cTQCGameState::RegisterSubMachineForState(s32 state, iTQSubStateMachine* machine)
{
    if (state < 0 || state >= eTQCState::NUM_STATES || m_SubStateMachines[state] || !machine)
        return false;
    m_SubStateMachines[state] = machine;
    return true;
}

void cTQCGameState::UnregisterSubMachine(const iTQSubStateMachine* machine)
{
    if (machine == nullptr)
        return;
    // One machine may serve several states, so the search goes on after the first match.
    for (iTQSubStateMachine*& bound : m_SubStateMachines)
    {
        if (bound == machine)
            bound = nullptr;
    }
    for (cTQPlayerState& player : m_Players)
        player.UnregisterSubMachine(machine);
}

bool cTQCGameState::RegisterCard(const sTQCardData& card)
{
    cTQCCardDeck& deck = card.m_DeckType == DeckType::TOLVANE_CHEST ? m_TolvaneChestCards : m_SkellanCards;
    return deck.RegisterCard(card);
}

bool cTQCGameState::SetPlayerDice(s32 player, s32 d1, s32 d2)
{
    cTQPlayerState* p = GetPlayer(player);
    if (!p)
        return false;
    p->m_iDice[0] = d1;
    p->m_iDice[1] = d2;
    p->m_iDieValue = SaturatingAdd(d1, d2);
    return true;
}

bool cTQCGameState::SetPlayerDice(s32 player, s32 d1, s32 d2, s32 speed)
{
    if (!SetPlayerDice(player, d1, d2))
        return false;
    // The call above has already refused an unknown player, so the pointer needs no second check.
    GetPlayer(player)->m_iDice[2] = speed;
    return true;
}

bool cTQCGameState::SetPlayerDice(s32 player, s32, s32, s32, s32)
{
    return GetPlayer(player) != nullptr;
}

s32 cTQCGameState::GetNumRoundsInGame() const
{
    return m_pRuleSet ? m_pRuleSet->mMaxNumTurns : -1;
}

cTQTile* cTQCGameState::GetCurrentlyProcessingTile() const
{
    const cTQPlayerState* player = GetPlayer(m_CurrentPlayer);
    return player ? player->GetCurrentTile() : nullptr;
}

bool cTQCGameState::CustomLoad()
{
    m_GoTiles[0].Create(cTQGoTile::kAward);
    return true;
}

void cTQCGameState::ActivateTokens()
{
    iTQGameHost* host = GetHost();
    if (host == nullptr)
        return;
    for (u32 i = 0; i < GetNumPlayers(); ++i)
    {
        const cTQPlayerState* player = GetPlayer(static_cast<s32>(i));
        // A seat restored with no square (-1 in the record) has no token to place and is passed
        // over.
        if (player != nullptr && player->GetCurrentTile() != nullptr)
            host->ActivateToken(static_cast<s32>(i), player->GetCurrentTile()->GetTileID());
    }
}

void cTQCGameState::SaveGame(cTQBoardSaveData* record)
{
    if (!record)
        return;
    record->Create(m_Players, static_cast<s16>(m_CurrentPlayer), GetBanker(), m_pTiles,
                   static_cast<u16>(kNumTiles), m_CurrentTurnIndex, m_bGameStarted ? 1u : 0u);
    record->CreateCards(&m_SkellanCards, &m_TolvaneChestCards);
    record->m_FreeParkingCash = m_TaxBucket;
}

cTQPropertyTile* cTQCGameState::GetNearestPropertyOfType(s32 tileIndex, ePropertyType type) const
{
    if (!GetTile(tileIndex))
        return nullptr;
    // Starts one square ahead and ends on the starting square itself, which is thus the last
    // candidate. From 38 the squares tried are 39, 0, 1 and so on, with 38 at step 40.
    for (s32 step = 1; step <= static_cast<s32>(kNumTiles); ++step)
    {
        cTQTile* tile = GetTile((tileIndex + step) % static_cast<s32>(kNumTiles));
        if (tile && tile->GetType() == eTT_Property &&
            static_cast<cTQPropertyTile*>(tile)->GetPropertyType() == type)
            return static_cast<cTQPropertyTile*>(tile);
    }
    return nullptr;
}

// Takes the largest of several measures: the bankruptcies so far, with a share for the leader's
// margin, and, unless only the last player left wins, the rounds, worth and groups set against
// their limits. Bankrupt seats count as progress but cannot lead.
f32 cTQCGameState::GetGameCompletedProportion(s32& outLeader, s32 playerId) const
{
    outLeader = -1;
    if (!m_pRuleSet)
        return 0.0f;
    const cTenuraProfile::ClassicRuleSet& rules = *m_pRuleSet;
    const s32 seats = static_cast<s32>(m_uiNumPlayers);
    s32 inPlay = 0;
    s32 richest = -1, mostGroupsPlayer = -1;
    s64 w1 = 0, w2 = 0;
    s32 mostGroups = 0;
    for (s32 i = 0; i < seats; ++i)
    {
        const cTQPlayerState* p = GetPlayer(i);
        if (!p || !p->IsInPlay())
            continue;
        ++inPlay;
        // On equal values a player other than playerId takes the place.
        const s64 worth = p->GetTotalWorth();
        if (richest < 0 || worth > w1 || (worth == w1 && p->GetPlayerID() != playerId))
        {
            // The former best becomes the runner-up; the first player in play has none to hand
            // down, so w2 stays 0. Worths 1500, 2000, 1800 give w1 = 2000 and w2 first 1500, then
            // 1800.
            if (richest >= 0)
                w2 = w1;
            w1 = worth;
            richest = i;
        }
        else if (worth > w2)
            w2 = worth;
        const s32 groups = p->NumTenuriesOwned();
        if (mostGroupsPlayer < 0 || groups > mostGroups ||
            (groups == mostGroups && p->GetPlayerID() != playerId))
        {
            mostGroups = groups;
            mostGroupsPlayer = i;
        }
    }
    const s32 leader = rules.mWinCondition == WIN_MOSTTENURIES ? mostGroupsPlayer : richest;
    if (leader >= 0)
        outLeader = GetPlayer(leader)->GetPlayerID();

    // d is the number of bankruptcies that ends the game: all seats but one, unless the rules set
    // a smaller or other count. With a single seat it can be 0, and the division below is skipped.
    s32 d = seats - 1;
    if (rules.mWinCondition != WIN_ONLYPLAYERLEFT && rules.mNumBankrupt > 0)
        d = rules.mNumBankrupt;
    f32 p = 0.0f;
    if (d >= 1)
    {
        p = static_cast<f32>(seats - inPlay) / static_cast<f32>(d);
        if (w1 > 0)
        {
            f32 lead = static_cast<f32>(w1 - w2) / static_cast<f32>(w1);
            lead = lead < 0.0f ? 0.0f : lead > 1.0f ? 1.0f : lead;
            // The margin is worth at most one further bankruptcy. With four seats, one bankrupt, d
            // = 3 and worths 2000 and 1500: 1/3 + 0.25/3, about 0.42.
            p += lead / static_cast<f32>(d);
        }
        if (p < 0.0f)
            p = 0.0f;
    }
    if (rules.mWinCondition != WIN_ONLYPLAYERLEFT)
    {
        // The limit nearest to being reached decides, as the measures are not added up. Round 15
        // of 30 lifts 0.42 to 0.5, and a worth of 3000 against 10000 then changes nothing. Limits
        // of 0 or less, such as -1 for unlimited rounds, are skipped, which also keeps the
        // divisors positive.
        auto raise = [&p](f32 q) { p = q > p ? q : p; };
        if (rules.mMaxNumTurns > 0)
            raise(static_cast<f32>(m_CurrentTurnIndex) / static_cast<f32>(rules.mMaxNumTurns));
        if (rules.mNumTotalWorth > 0)
            raise(static_cast<f32>(w1) / static_cast<f32>(rules.mNumTotalWorth));
        if (rules.mNumTenuries > 0)
            raise(static_cast<f32>(mostGroups) / static_cast<f32>(rules.mNumTenuries));
    }
    // The sum can pass 1: with three of four seats bankrupt and d = 3, the survivor's full margin
    // makes it 4/3.
    return p > 1.0f ? 1.0f : p;
}

} // namespace Tenz
