// Movement round the board, the salary, the square actions and the taxes.
#include "rules/Simulator.h"

#include "foundation/core/FloatToInt.h"

namespace Tenz
{

namespace
{
// Signed copy of the tile count, so that it can be mixed with tile indices that may be -1, or that
// run past the end of the board to mark a lap.
constexpr s32 kBoardSize = static_cast<s32>(cTQGameState::kNumTiles);
}

void cTQCSimulator::PlayerMoveStarted(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    (void)p->SetTurnState(eTQPlayerTurnState::MOVE);
    if (iTQPresenterTurnSummary* summary = GetTurnSummary())
        summary->PlayerBeginTurn(p);
}

// The destination is handed on unwrapped, because an index at or past kBoardSize is how MoveToTile
// learns that the player came round to or past the start. Reducing it here would lose the salary.
void cTQCSimulator::PlayerBeginMove(u32 player)
{
    const cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    // A player with no current tile is treated as standing on tile 0.
    const s32 from = p->GetCurrentTile() != nullptr ? static_cast<s32>(p->GetCurrentTile()->GetTileID()) : 0;
    const s32 destination =
        IsSpeedDieRoll(player) ? GetSpeedDieDestinationTile(player, from) : from + p->m_iDieValue;
    MoveToTile(player, destination, false);
}

// Returns an unwrapped index that may reach or exceed kBoardSize, and changes nothing itself.
// Numbered results add 1, 2 or 3 to the dice total: from tile 10 with a total of 7,
// SPEEDDIERESULT_2 gives 19. A triple is tested first, so it overrides whatever the speed die
// shows.
s32 cTQCSimulator::GetSpeedDieDestinationTile(u32 player, s32 from) const
{
    const cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(player));
    if (p == nullptr)
        return from;
    if (p->WasTripleRolled())
    {
        const s32 choice = p->m_SpeedDieAnyTileChoice;
        // A chosen tile at or behind the player gets a full board added, so the move counts as
        // going forward past the start. On a board of 40, standing on 30 and choosing 5 gives 45,
        // while choosing 12 from tile 3 stays 12. Choosing the tile the player stands on gives a
        // complete lap.
        return from >= choice ? choice + kBoardSize : choice;
    }
    switch (GetSpeedDieResult(player))
    {
    case SPEEDDIERESULT_1:
        return from + p->m_iDieValue + 1;
    case SPEEDDIERESULT_2:
        return from + p->m_iDieValue + 2;
    case SPEEDDIERESULT_3:
        return from + p->m_iDieValue + 3;
    case SPEEDDIERESULT_BUS:
        // Choice 5 moves by the first die, 6 by the second and 7 by both. With dice 3 and 4 that
        // is 3, 4 or 7 squares. Without one of these choices the move falls back to the stored
        // dice total.
        switch (p->m_SpeedDieBusChoice)
        {
        case 5:
            return from + p->m_iDice[0];
        case 6:
            return from + p->m_iDice[1];
        case 7:
            return from + p->m_iDice[0] + p->m_iDice[1];
        default:
            return from + p->m_iDieValue;
        }
    default:
        return from + p->m_iDieValue;
    }
}

// Every move that goes through here, rolled or go-to, ends in MOVE_END. The salary is recorded in
// flags and not paid yet; PlayerPaySalary consumes them when PlayerEndMove runs. Backwards makes
// no difference to the arithmetic and is passed on to the scene.
void cTQCSimulator::MoveToTile(u32 player, s32 index, bool backwards)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    // The test must run on the unwrapped index. On a board of 40, index 47 marks a salary and
    // becomes tile 7; a plain 7 marks nothing, even when the player came from tile 30.
    if (index >= kBoardSize)
    {
        p->SetHasPassedGo(true);
        p->m_bExpectsSalary = true;
        // Exactly kBoardSize means landing on tile 0 itself, which selects the SalaryOnGo() amount
        // later. This has to be checked before the subtraction below.
        if (index == kBoardSize)
            p->m_bDoubleSalary = true;
        index -= kBoardSize;
    }
    // A destination outside the board (only from a corrupt choice) stays on the board.
    if (index < 0 || index >= kBoardSize)
        index = ((index % kBoardSize) + kBoardSize) % kBoardSize;
    cTQTile* tile = m_pGameState->GetTile(index);
    if (tile != nullptr)
        p->SetCurrentTile(tile);
    if (m_Presenter.m_pUIManager != nullptr)
        m_Presenter.m_pUIManager->ProcessBeginPlayerMove(
            m_pGameState->GetPlayer(m_pGameState->GetCurrentPlayerIdx()));
    // The scene receives the wrapped index, so it has to work out from its own state whether the
    // token crosses the start.
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->TriggerEvent(eTQE_MoveToken, player, index, backwards);
    (void)p->SetTurnState(eTQPlayerTurnState::MOVE_END);
}

// Stores the move and sets the turn state; the player's tile does not change until
// PlayerDoGoToMove runs. There is one m_GoToMoveData for the simulator, so a second request before
// then replaces the first. Callers that want a pass of the start to earn salary must add
// kBoardSize to the index themselves.
void cTQCSimulator::DoGotoMove(u32 player, s32 index, bool backwards)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    m_GoToMoveData.movingPlayer = static_cast<s32>(player);
    m_GoToMoveData.tileIndex = index;
    m_GoToMoveData.backwards = backwards;
    (void)p->SetTurnState(backwards ? eTQPlayerTurnState::DO_GOTO_BACKWARDS_MOVE
                                    : eTQPlayerTurnState::DO_GOTO_MOVE);
}

void cTQCSimulator::PlayerDoGoToMove(u32 player)
{
    MoveToTile(player, m_GoToMoveData.tileIndex, m_GoToMoveData.backwards);
}

// Queues a forward move to the nearest property of the given type and returns its unwrapped index,
// or -1 with nothing queued when the player, the tile or a match is missing. The result can exceed
// the last tile, so callers must not use it directly as a tile id.
s32 cTQCSimulator::AdvanceToPropertyType(u32 player, ePropertyType type)
{
    const cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr || p->GetCurrentTile() == nullptr)
        return -1;
    const s32 from = static_cast<s32>(p->GetCurrentTile()->GetTileID());
    const cTQPropertyTile* nearest = m_pGameState->GetNearestPropertyOfType(from, type);
    if (nearest == nullptr)
        return -1;
    s32 destination = static_cast<s32>(nearest->GetTileID());
    // A target with a lower id lies beyond the start. On a board of 40, going from 35 to tile 5
    // becomes 45, which MoveToTile turns into tile 5 plus a salary.
    if (destination < from)
        destination += kBoardSize;
    DoGotoMove(player, destination, false);
    return destination;
}

// Pays what MoveToTile recorded, at most once per pass: both flags are cleared after the payment
// request, so a repeated call returns early. Without the reset, the next move would be paid again,
// or at the wrong rate.
void cTQCSimulator::PlayerPaySalary(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (p == nullptr || rules == nullptr || !p->m_bExpectsSalary)
        return;
    const s32 amount = p->m_bDoubleSalary ? rules->SalaryOnGo() : rules->mSalary;
    (void)Pay(m_pGameState->GetBanker(), p, amount, eTQPlayerTurnState::NONE, eTQPlayerTurnState::BANKRUPT,
              eTQPlayerTurnState::ACCOUNTS, false, false, false);
    p->m_bExpectsSalary = false;
    p->m_bDoubleSalary = false;
}

void cTQCSimulator::PlayerFreeParking(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (p == nullptr || rules == nullptr)
        return;
    // A negative payout setting means the collected tax pot is paid out; zero or more is a fixed
    // amount. With a pot of 350, a setting of -1 pays 350, a setting of 100 pays 100, and 0 skips
    // the payment, message and timer.
    const s32 amount = rules->mFreeParkingPayout < 0 ? m_pGameState->m_TaxBucket : rules->mFreeParkingPayout;
    if (amount > 0)
    {
        (void)Pay(m_pGameState->GetBanker(), p, amount, eTQPlayerTurnState::NONE,
                  eTQPlayerTurnState::BANKRUPT, eTQPlayerTurnState::ACCOUNTS, false, false, false);
        if (m_Presenter.m_pScene != nullptr)
        {
            m_Presenter.m_pScene->ShowGameMessage(23, "T_LandedOnFreeParking", p->GetName(), nullptr,
                                                  nullptr);
            m_Presenter.m_pScene->PlayAvatarAnimation(-1, nullptr);
            if (amount >= 200 && p->GetPlayerType() == ePT_Human)
                m_Presenter.m_pScene->TriggerAchievement(player, 21);
        }
        StartDecisionTimer(player, TenuraTransactionType::DUMMYTRANSACTION_FREE_PARKING_TIMER);
        p->m_bCollectingFreeParking = true;
    }
    // The pot is emptied on every landing that gets this far, also when a fixed amount or nothing
    // was paid. It must stay after the amount has been read from it.
    m_pGameState->m_TaxBucket = 0;
    sBoardVersion::Bump();
}

// Settles the arrival and picks the next turn state from the type of tile. Salary is requested
// first, so it comes before any rent, tax or purchase that the tile leads to. The tile cases
// choose the state and a single SetTurnState applies it afterwards, which also replaces any state
// set while the case ran.
void cTQCSimulator::PlayerEndMove(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    PlayerPaySalary(player);
    if (m_Presenter.m_pUIManager != nullptr)
        m_Presenter.m_pUIManager->ProcessPlayerReachedDestination(
            m_pGameState->GetPlayer(m_pGameState->GetCurrentPlayerIdx()));
    cTQTile* tile = p->GetCurrentTile();
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    ePTS next = eTQPlayerTurnState::START_ACCOUNTS;
    if (tile != nullptr)
    {
        switch (tile->GetType())
        {
        case eTT_Property:
        {
            (void)m_pGameState->PlayerLandsOnProperty(static_cast<s32>(player),
                                                      static_cast<s32>(tile->GetTileID()));
            if (scene != nullptr)
                scene->PlayAvatarAnimation(-1, "Thinking");
            // The cast relies on the eTT_Property case. No owner and the banker both count as
            // unowned and lead to the purchase step; any other owner leads to PAY_RENT, with
            // mortgages not considered here.
            const cTQPlayerState* owner = static_cast<cTQPropertyTile*>(tile)->GetOwner();
            if (owner == p)
                next = eTQPlayerTurnState::START_ACCOUNTS;
            else if (owner == nullptr || owner == m_pGameState->GetBanker())
                next = eTQPlayerTurnState::ENTER_BUY_PROPERTY;
            else
                next = eTQPlayerTurnState::PAY_RENT;
            break;
        }
        case eTT_Skellan:
        case eTT_TolvaneChest:
            if (scene != nullptr)
            {
                scene->TriggerAudioEvent(tile->GetType() == eTT_Skellan ? 32 : 33);
                scene->PlayAvatarAnimation(-1, "Thinking");
            }
            next = eTQPlayerTurnState::DRAW_CARD;
            break;
        case eTT_Free:
            if (scene != nullptr)
                scene->TriggerAudioEvent(41);
            PlayerFreeParking(player);
            next = eTQPlayerTurnState::START_ACCOUNTS;
            break;
        case eTT_GoTo:
            next = eTQPlayerTurnState::GOTO;
            break;
        case eTT_Tax:
            next = eTQPlayerTurnState::PAY_TAX;
            break;
        default:
            next = eTQPlayerTurnState::START_ACCOUNTS;
            break;
        }
    }
    (void)p->SetTurnState(next);
    // Sent after the new turn state is set. A tile id of -1 tells the scene that the player has no
    // tile.
    if (scene != nullptr)
        scene->TriggerEvent(eTQE_BeginTileProcessing, player,
                            tile != nullptr ? static_cast<s32>(tile->GetTileID()) : -1, false);
}

// Acts only while the player stands on a go-to tile, which is also what makes the cast to
// cTQGoToTile valid.
void cTQCSimulator::PlayerGoTo(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr || p->GetCurrentTile() == nullptr || p->GetCurrentTile()->GetType() != eTT_GoTo)
        return;
    const cTQTile* destination = static_cast<cTQGoToTile*>(p->GetCurrentTile())->m_pDestination;
    // Jail bypasses MoveToTile: the tile is set directly, so no salary flag can be raised and no
    // MOVE_END is entered.
    if (destination != nullptr && destination->GetType() == eTT_Jail)
    {
        if (m_Presenter.m_pScene != nullptr)
            m_Presenter.m_pScene->TriggerAudioEvent(55);
        (void)p->SetTurnState(eTQPlayerTurnState::JAIL);
        p->SetCurrentTile(const_cast<cTQTile*>(destination));
        if (m_Presenter.m_pJailAnimation != nullptr)
            m_Presenter.m_pJailAnimation->Start(player);
    }
    else if (destination != nullptr)
    {
        // The plain tile id is below kBoardSize, so this move raises no salary flag.
        DoGotoMove(player, static_cast<s32>(destination->GetTileID()), false);
    }
    else
    {
        (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS); // a go-to square without a destination
    }
}

// Sends the choice rather than applying it; ProcessSpeedDieBusChoiceFinished does that on receipt.
// Only the machine where the player is local sends, otherwise each machine would announce the same
// choice. The value -1 means nothing is chosen yet and must be stopped here, since the unsigned
// cast would turn it into 4294967295.
void cTQCSimulator::PlayerDoSpeedDieBusChoice(u32 player)
{
    const cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr || p->m_SpeedDieBusChoice == -1 || !IsPlayerLocal(player))
        return;
    Send(kAllSimulatorsAddress, TenuraTransactionType::SPEED_DIE_BUS_CHOICE_FINISHED,
         TH::sReady{player, static_cast<u32>(p->m_SpeedDieBusChoice)});
}

void cTQCSimulator::PlayerDoSpeedDieSelectTile(u32 player)
{
    const cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr || p->m_SpeedDieAnyTileChoice == -1 || !IsPlayerLocal(player))
        return;
    Send(kAllSimulatorsAddress, TenuraTransactionType::SPEED_DIE_ANY_TILE_CHOICE_FINISHED,
         TH::sReady{player, static_cast<u32>(p->m_SpeedDieAnyTileChoice)});
}

// Accepts just the values 5 to 7 that GetSpeedDieDestinationTile can translate. A packet that
// fails to decode, names an unknown player or holds another value is dropped, and the turn state
// stays as it was.
void cTQCSimulator::ProcessSpeedDieBusChoiceFinished(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sReady r;
    if (TransactionHelper::Get(packet.mData, r) != ePayloadResult::Ok)
        return;
    cTQPlayerState* p = GetPlayerByGlobalID(r.id);
    if (p == nullptr || r.state < 5 || r.state > 7)
        return;
    p->SetPlayerSpeedDieBusChoice(static_cast<s32>(r.state));
    (void)p->SetTurnState(eTQPlayerTurnState::WAIT_TO_MOVE);
}

void cTQCSimulator::ProcessSpeedDieAnyTileChoiceFinished(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sReady r;
    if (TransactionHelper::Get(packet.mData, r) != ePayloadResult::Ok)
        return;
    cTQPlayerState* p = GetPlayerByGlobalID(r.id);
    // The state is unsigned, so this one upper bound also rejects a negative choice that was cast
    // before sending.
    if (p == nullptr || r.state >= static_cast<u32>(kBoardSize))
        return;
    p->SetPlayerSpeedDieAnyTileChoice(static_cast<s32>(r.state));
    // The square the player stands on: the token's script walks it once round
    // the board to it.
    const cTQTile* at = p->GetCurrentTile();
    if (at != nullptr && at->GetTileID() == r.state)
        if (iTQGameHost* host = m_pGameState->GetHost())
            host->SetScriptGlobal("SpeedDieTriples_NeedToAdvance", 1);
    (void)p->SetTurnState(eTQPlayerTurnState::WAIT_TO_MOVE);
}

// Finds the next property ahead by priority: one the bank holds, then another player's unmortgaged
// one, then another player's mortgaged one, then the player's own. Within each group the nearest
// going forward wins. With no property on the board the turn goes on to START_ACCOUNTS without a
// move.
void cTQCSimulator::PlayerDoSpeedDieMrTenuraMove(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr || p->GetCurrentTile() == nullptr)
        return;
    SetPlayerReady(player, false);
    // The host's move is a move of its own: a nearest-station or nearest-utility
    // card earlier in the turn does not make the rent where it ends special.
    m_bAdvanceSpecialRent = false;
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->TriggerAudioEvent(83);
    const s32 from = static_cast<s32>(p->GetCurrentTile()->GetTileID());
    s32 bankOwned = -1, unmortgaged = -1, mortgaged = -1, own = -1;
    // Steps run up to and including kBoardSize, so the player's own square is examined last, after
    // a full lap. From tile 38 on a board of 40, step 3 looks at tile 1.
    for (s32 step = 1; step <= kBoardSize; ++step)
    {
        const s32 index = (from + step) % kBoardSize;
        cTQTile* tile = m_pGameState->GetTile(index);
        if (tile == nullptr || tile->GetType() != eTT_Property)
            continue;
        const auto* property = static_cast<const cTQPropertyTile*>(tile);
        const cTQPlayerState* owner = property->GetOwner();
        // Nothing outranks a bank-held property, so the first one ends the scan. The other groups
        // must keep scanning, because a better one may lie further on; their "< 0" tests keep the
        // nearest match.
        if (owner == nullptr || owner == m_pGameState->GetBanker())
        {
            bankOwned = index;
            break;
        }
        if (owner == p)
        {
            if (own < 0)
                own = index;
        }
        else if (property->IsMortgaged())
        {
            if (mortgaged < 0)
                mortgaged = index;
        }
        else if (unmortgaged < 0)
        {
            unmortgaged = index;
        }
    }
    s32 destination = bankOwned >= 0     ? bankOwned
                      : unmortgaged >= 0 ? unmortgaged
                      : mortgaged >= 0   ? mortgaged
                                         : own;
    if (destination < 0)
    {
        (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        return;
    }
    // Equality counts here: if the scan settles on the starting square, the token goes once round.
    // From 38, tile 1 becomes 41 and tile 38 becomes 78, and both earn the salary in MoveToTile.
    if (destination <= from)
        destination += kBoardSize;
    DoGotoMove(player, destination, false);
}

// ---- Taxes

s32 cTQCSimulator::GetIncomeTaxPercentAmount(u32 player) const
{
    const cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(player));
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (p == nullptr || rules == nullptr)
        return 0;
    // The half is added for rounding. A worth of 1,506 at 10 percent gives about 151.1, so 151
    // once the fraction is dropped; without the half it would be 150.
    const f32 amount =
        static_cast<f32>(p->GetTotalWorth()) * (0.01f * static_cast<f32>(rules->mIncomeTaxPercent)) + 0.5f;
    // A stored rule set may hold any percentage: the tax is held to the 32-bit range.
    return FloatToS32(amount);
}

// Keeps the pot in step with money actually received. A completed payment is credited at once, a
// pending debt is only marked for later, and a payment that fails without a debt leaves the pot
// alone. Crediting in the pending case as well would count the same tax twice.
bool cTQCSimulator::PayToFreeParking(cTQPlayerState* payer, s32 amount, ePTS nextState,
                                     ePTS nextStateIfBankrupt, ePTS nextStateIfInactivePlayerBankrupt)
{
    const bool paid = Pay(payer, m_pGameState->GetBanker(), amount, nextState, nextStateIfBankrupt,
                          nextStateIfInactivePlayerBankrupt, true, true, false);
    if (paid)
        CreditFreeParking(amount);
    else if (payer && HasPendingDebt(*payer))
        m_MoneyTransaction.m_bCreditsFreeParking = true; // the settlement credits the pot when it pays
    return paid;
}

// Saturating addition keeps a very full pot at the limit instead of overflowing. The version is
// bumped because the board state changed, as in PlayerFreeParking.
void cTQCSimulator::CreditFreeParking(s32 amount)
{
    m_pGameState->m_TaxBucket = SaturatingAdd(m_pGameState->m_TaxBucket, amount);
    sBoardVersion::Bump();
}

// Works out the tax for the tile and charges it through PayToFreeParking, which also carries the
// next turn state. That is why the call is made even for an amount of 0, when the player sees the
// exemption message instead.
void cTQCSimulator::PlayerPayTax(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (p == nullptr || rules == nullptr || p->GetCurrentTile() == nullptr ||
        p->GetCurrentTile()->GetType() != eTT_Tax)
        return;
    const auto* tax = static_cast<const cTQTaxTile*>(p->GetCurrentTile());
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    s32 amount = 0;
    if (tax->m_eTaxType == eTT_Super)
    {
        amount = rules->mLuxuryTaxAmount;
        if (scene != nullptr)
            scene->TriggerAudioEvent(74);
    }
    else
    {
        // Despite its name this holds the money amount. It is taken before any payment, so the tax
        // is based on the worth the player arrived with.
        const s32 percent = GetIncomeTaxPercentAmount(player);
        // Rule 0 charges the fixed amount, rule 1 the smaller of the two and rule 2 the
        // percentage. With a fixed amount of 200 and a percentage amount of 151, the three charge
        // 200, 151 and 151. An unknown rule charges nothing.
        switch (rules->mIncomeTaxRule)
        {
        case 0:
            amount = rules->mIncomeTaxAmount;
            break;
        case 1:
            amount = percent < rules->mIncomeTaxAmount ? percent : rules->mIncomeTaxAmount;
            break;
        case 2:
            amount = percent;
            break;
        default:
            amount = 0;
            break;
        }
        if (scene != nullptr)
            scene->TriggerAudioEvent(73);
    }
    if (scene != nullptr)
    {
        if (amount != 0)
            scene->ShowGameMessage(19, "T_PayTax", p->GetName(), nullptr, nullptr);
        else
            scene->ShowGameMessage(59, "T_TaxExempt", p->GetName(), nullptr, nullptr);
    }
    StartDecisionTimer(GetActivePlayerID(), TenuraTransactionType::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT);
    // Both counters record the tax as charged, before it is known whether the player can pay.
    p->m_MetricsAmountPaidInTaxes[0] = SaturatingAdd(p->m_MetricsAmountPaidInTaxes[0], amount);
    p->m_MetricsAmountPaidInTaxes[1] = SaturatingAdd(p->m_MetricsAmountPaidInTaxes[1], amount);
    // The threshold is strict: a total of exactly 1200 does not trigger the achievement, 1201
    // does.
    if (p->m_MetricsAmountPaidInTaxes[0] > 1200 && scene != nullptr)
        scene->TriggerAchievement(player, 30);
    (void)PayToFreeParking(p, amount, eTQPlayerTurnState::START_ACCOUNTS, eTQPlayerTurnState::BANKRUPT,
                           eTQPlayerTurnState::ACCOUNTS);
    if (amount != 0 && scene != nullptr)
        scene->PlayAvatarAnimation(static_cast<s32>(player), "Angry");
}

// Charges income tax by the player's own selection, where 8 is the fixed amount and 9 the
// percentage. Any other value returns before money, counters or turn state are touched, so calling
// this while no choice has been made is harmless.
void cTQCSimulator::PlayerDoIncomeTaxSelect(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (p == nullptr || rules == nullptr)
        return;
    s32 amount = 0;
    if (p->m_bIncomeTaxChoice == 8)
        amount = rules->mIncomeTaxAmount;
    else if (p->m_bIncomeTaxChoice == 9)
        amount = GetIncomeTaxPercentAmount(player);
    else
        return;
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    if (scene != nullptr)
        scene->ShowGameMessage(19, "T_PayTax", p->GetName(), nullptr, nullptr);
    p->m_MetricsAmountPaidInTaxes[0] = SaturatingAdd(p->m_MetricsAmountPaidInTaxes[0], amount);
    p->m_MetricsAmountPaidInTaxes[1] = SaturatingAdd(p->m_MetricsAmountPaidInTaxes[1], amount);
    if (p->m_MetricsAmountPaidInTaxes[0] > 1200 && scene != nullptr)
        scene->TriggerAchievement(player, 30);
    (void)PayToFreeParking(p, amount, eTQPlayerTurnState::START_ACCOUNTS, eTQPlayerTurnState::BANKRUPT,
                           eTQPlayerTurnState::ACCOUNTS);
    // Resetting to -1 marks the choice as used; a further call then returns early instead of
    // charging the tax a second time.
    p->m_bIncomeTaxChoice = -1;
    if (scene != nullptr)
        scene->PlayAvatarAnimation(static_cast<s32>(player), "Angry");
}

} // namespace Tenz
