// Buying and rent: the offer of an unowned property, the purchase, rent, the
// one payment routine Pay and the start-of-game dealing of properties.
#include "rules/Simulator.h"

#include "rules/TransactionHelper.h"
#include "rules/state/Money.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Tenz
{

using TurnState = eTQPlayerTurnState::eTQPlayerTurnState;

namespace
{

// Only these three faces add pips to a dice total; the callers leave the bonus die out for any
// other face.
bool IsNumberFace(SpeedDieResult result)
{
    return result == SPEEDDIERESULT_1 || result == SPEEDDIERESULT_2 || result == SPEEDDIERESULT_3;
}

// "T_PropertyBought": the buyer's name and the square's name.
void ShowPurchaseMessage(const sTQPresenter& presenter, const cTQPlayerState& buyer,
                         const cTQPropertyTile& property)
{
    if (presenter.m_pScene)
        presenter.m_pScene->ShowGameMessage(5, "T_PropertyBought", buyer.GetName(), property.GetName(),
                                            nullptr);
}

} // namespace

// Returns true only when the money has moved. False means either a rejected call or a debt now
// waiting in m_MoneyTransaction, so a caller must not hand over goods on false. The three states
// say where play goes after payment, after failure to raise the money, and when the debtor is not
// the active player. A next state of NONE leaves the payer's state alone.
bool cTQCSimulator::Pay(cTQPlayerState* lPayer, cTQPlayerState* lPayee, s32 lAmount, TurnState lNextState,
                        TurnState lNextStateIfBankrupt, TurnState lNextStateIfInactivePlayerBankrupt, bool,
                        bool lbUseAccounts, bool lbPayingForTrade)
{
    if (!lPayer || !m_pGameState)
        return false;
    // The banker never goes into debt: the result of his payment is returned as it is, and the
    // next state is set either way.
    if (lPayer->IsBanker())
    {
        const bool paid = lPayer->Pay(lPayee, lAmount, false);
        if (lNextState != eTQPlayerTurnState::NONE)
            (void)lPayer->SetTurnState(lNextState);
        return paid;
    }
    // A negative amount would pass the cash test below, so it is turned away first.
    if (lAmount < 0)
        return false;

    // Cash equal to the amount is enough, so 200 pays a debt of 200.
    if (lPayer->GetMoney() >= lAmount)
    {
        (void)lPayer->Pay(lPayee, lAmount, false);
        // A payment within a trade leaves the waiting transaction as it stands. Otherwise the
        // record is emptied, but the payer is written back because PlayerBoughtPropertyTransaction
        // looks there for the buyer.
        if (!lbPayingForTrade)
        {
            m_MoneyTransaction.Reset();
            m_MoneyTransaction.m_pPayer = lPayer;
        }
        if (lNextState != eTQPlayerTurnState::NONE)
            (void)lPayer->SetTurnState(lNextState);
        return true;
    }

    // The debt waits in m_MoneyTransaction (the purchase square stays).
    m_MoneyTransaction.m_pPayer = lPayer;
    m_MoneyTransaction.m_pPayee = lPayee;
    m_MoneyTransaction.m_Amount = lAmount;
    m_MoneyTransaction.m_NextState = lNextState;
    m_MoneyTransaction.m_NextStateIfBankrupt = lNextStateIfBankrupt;
    m_MoneyTransaction.m_NextStateIfInactivePlayerBankrupt = lNextStateIfInactivePlayerBankrupt;

    cTQPlayerState* current = m_pGameState->GetPlayer(m_pGameState->GetCurrentPlayerIdx());
    // These two outcomes threaten the payer with a loss, either of the game or of the purchase, so
    // a human payer is warned.
    const bool dangerous = lNextStateIfBankrupt == eTQPlayerTurnState::BANKRUPT ||
                           lNextStateIfBankrupt == eTQPlayerTurnState::FAILED_TO_BUY;
    // A human raises the money himself. All ready flags are reset and the call returns with the
    // debt open; other payers are settled by their assets below.
    if (lbUseAccounts && lPayer->GetPlayerType() == ePT_Human)
    {
        if (dangerous)
        {
            const u32 id = static_cast<u32>(lPayer->GetPlayerID());
            // With this face on the bonus die its extra move is still due, so it is put off until
            // the debt has been dealt with.
            if (IsSpeedDieRoll(id) && GetSpeedDieResult(id) == SPEEDDIERESULT_MR_TENURA)
                lPayer->m_bDeferMrTenuraMove = true;
            SendBankruptcyDangerMessage(static_cast<u32>(lPayer->GetPlayerID()));
        }
        // The current player may be someone other than the payer, and then he waits. He goes to
        // GENERATE_CASH_MANUAL only if he is the payer himself and no loss threatens.
        if (current)
            (void)current->SetTurnState(current == lPayer && !dangerous
                                            ? eTQPlayerTurnState::GENERATE_CASH_MANUAL
                                            : eTQPlayerTurnState::WAIT);
        SetAllPlayerReady(false);
        return false;
    }
    // For a debt of 200, assets worth 200 lead to GENERATE_CASH, while 199 lead to
    // lNextStateIfBankrupt. For a purchase that state is FAILED_TO_BUY, so only the purchase is
    // lost.
    if (lPayer->CalcMoneyFromAssets() >= lAmount)
    {
        SendGenerateCashMessage(static_cast<u32>(lPayer->GetPlayerID()), static_cast<u32>(lAmount));
        (void)lPayer->SetTurnState(eTQPlayerTurnState::GENERATE_CASH);
    }
    else
    {
        (void)lPayer->SetTurnState(lNextStateIfBankrupt);
    }
    // A payer who is also the current player keeps the state he has just been given.
    if (current && current != lPayer)
        (void)current->SetTurnState(eTQPlayerTurnState::WAIT);
    return false;
}

// Gives null for no tile and for a square that is not property. The callers take null to mean that
// there is nothing to buy or charge for.
cTQPropertyTile* cTQCSimulator::PropertyOnSquare(const cTQTile* tile)
{
    if (!tile || !m_pGameState || tile->GetType() != eTT_Property)
        return nullptr;
    return m_pGameState->GetProperty(m_pGameState->GetPropertyID(static_cast<s32>(tile->GetTileID())));
}

// Decides what landing on a property leads to: an offer or a forced auction if it is unowned,
// nothing more if it is the player's own, and rent if it is another's. On other squares the turn
// state is not touched.
void cTQCSimulator::PlayerBuyProperty(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    cTQPropertyTile* property = player ? PropertyOnSquare(player->GetCurrentTile()) : nullptr;
    if (!property)
        return;
    const cTQPlayerState* owner = property->GetOwner();
    if (!owner || owner->IsBanker())
    {
        const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
        // Under this rule the purchase offer is skipped and the property goes straight to auction.
        if (rules && rules->mForceAuctions)
        {
            (void)player->SetTurnState(eTQPlayerTurnState::AUCTION);
            return;
        }
        SendBuyPropertyMessage(playerId, property->GetTileID());
        (void)player->SetTurnState(eTQPlayerTurnState::BUY_PROPERTY);
    }
    else if (owner == player)
    {
        (void)player->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
    }
    else
    {
        (void)player->SetTurnState(eTQPlayerTurnState::PAY_RENT);
    }
}

void cTQCSimulator::SendBuyPropertyMessage(u32 playerId, u32 tileId)
{
    SendToPlayerClient(playerId, TenuraTransactionType::BUY_PROPERTY,
                       TH::sSelectedProperty{playerId, tileId});
}

// Only the simulator to which the player is local broadcasts the answer. Otherwise every simulator
// would send its own copy to all the others.
void cTQCSimulator::SendPropertyBoughtMessage(u32 playerId, bool accepted)
{
    if (!GetLocalSimPlayerByGlobalID(playerId))
        return;
    (void)Send(kAllSimulatorsAddress, TenuraTransactionType::PROPERTY_BOUGHT,
               TH::sAccepted{playerId, accepted});
}

// Takes the client's answer and passes it on; the purchase itself is made in
// ProcessPropertyBought.
void cTQCSimulator::ProcessBuyProperty(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sAccepted answer;
    if (TransactionHelper::Get(packet.mData, answer) != ePayloadResult::Ok)
        return;
    cTQPlayerState* player = GetPlayerByGlobalID(answer.playerID);
    if (!player)
        return;
    const cTQPropertyTile* property = PropertyOnSquare(player->GetCurrentTile());
    // The message is shown here only if cash covers the price. A buyer who must raise money first
    // gets it from PlayerBoughtPropertyTransaction, once the money is there.
    if (answer.bAccepted != 0 && property && player->GetMoney() >= property->m_Value)
        ShowPurchaseMessage(m_Presenter, *player, *property);
    SendPropertyBoughtMessage(answer.playerID, answer.bAccepted != 0);
}

// Transfers the property and updates the tag, square and avatar. It does not call Pay: both
// callers come here after the payment step.
void cTQCSimulator::CompletePurchase(cTQPlayerState& buyer, cTQPropertyTile& property)
{
    (void)buyer.BuyProperty(&property, false, false, false);
    if (m_Presenter.m_pPropertyTag)
    {
        m_Presenter.m_pPropertyTag->PurchaseProperty(static_cast<s32>(property.GetTileID()),
                                                     buyer.GetPlayerID());
        m_Presenter.m_pPropertyTag->Refresh(property.m_PropertyIndex);
    }
    if (iTQPresenterGameScene* scene = m_Presenter.m_pScene)
    {
        scene->SendSquareEntityMessage(static_cast<s32>(property.GetTileID()), MESSAGE_IMPROVER_BUYPROPERTY);
        const cTQTenura* group = property.GetTenura();
        // Completing a group, or being about to, earns "Surprise" in place of "Happy". A property
        // without a group always gives "Happy".
        const bool whole = group && (group->PlayerHoldsTenura(&buyer) || group->WillPlayerHoldTenura(&buyer));
        scene->PlayAvatarAnimation(buyer.GetPlayerID(), whole ? "Surprise" : "Happy");
        scene->TriggerEvent(eTQE_PropertyTransferred, static_cast<u32>(buyer.GetPlayerID()),
                            static_cast<s32>(property.GetTileID()), true);
    }
}

// Carries out the relayed answer on each simulator: a refusal leads to the auction, an acceptance
// to payment and transfer.
void cTQCSimulator::ProcessPropertyBought(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sAccepted answer;
    if (TransactionHelper::Get(packet.mData, answer) != ePayloadResult::Ok)
        return;
    cTQPlayerState* player = GetPlayerByGlobalID(answer.playerID);
    if (!player)
        return;
    if (answer.bAccepted == 0)
    {
        // A player already waiting in the auction keeps that state, so a repeated refusal does not
        // start it over.
        if (player->m_ePlayerState != eTQPlayerTurnState::AUCTION_WAIT)
            (void)player->SetTurnState(eTQPlayerTurnState::AUCTION);
        return;
    }
    // Only an unowned property is for sale.
    cTQPropertyTile* property = PropertyOnSquare(player->GetCurrentTile());
    // The owner is also the payee for Pay, so the banker must hold the property; one with no owner
    // is not sold here.
    if (!property || !property->GetOwner() || !property->GetOwner()->IsBanker())
        return;
    // On false the transfer waits. If the money is raised later, BUY_PROPERTY_TRANSACTION leads to
    // PlayerBoughtPropertyTransaction; if not, FAILED_TO_BUY leads to the auction. When cash
    // suffices, that next state is replaced at once by POST_BUY_PROPERTY below.
    if (!Pay(player, property->GetOwner(), property->m_Value, eTQPlayerTurnState::BUY_PROPERTY_TRANSACTION,
             eTQPlayerTurnState::FAILED_TO_BUY, eTQPlayerTurnState::ACCOUNTS, false, true, false))
        return;
    CompletePurchase(*player, *property);
    (void)player->SetTurnState(eTQPlayerTurnState::POST_BUY_PROPERTY);
}

// Finishes a purchase whose money had to be raised first. The square is that of playerId, while
// the buyer is the payer recorded by Pay, with playerId as the fallback.
void cTQCSimulator::PlayerBoughtPropertyTransaction(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    cTQPlayerState* payer = m_MoneyTransaction.m_pPayer ? m_MoneyTransaction.m_pPayer : player;
    cTQPropertyTile* property = player ? PropertyOnSquare(player->GetCurrentTile()) : nullptr;
    if (!player || !payer)
        return;
    // The ownership test keeps a property that has already changed hands from being transferred
    // again.
    if (property && (!property->GetOwner() || property->GetOwner()->IsBanker()))
    {
        ShowPurchaseMessage(m_Presenter, *payer, *property);
        CompletePurchase(*payer, *property);
    }
    cTQPlayerState* next = player;
    // If the debtor was raising money outside his own turn, that role ends here and the current
    // player carries the turn on.
    if (static_cast<s32>(playerId) == m_InactiveAccountsPlayer)
    {
        SetInactivePlayer(-1);
        next = m_pGameState->GetPlayer(m_pGameState->GetCurrentPlayerIdx());
    }
    if (next)
        (void)next->SetTurnState(eTQPlayerTurnState::POST_BUY_PROPERTY);
}

// Holds the turn until the purchase is visible on the board. Returning early leaves the turn state
// alone, so the test can simply be repeated.
void cTQCSimulator::PlayerPostBuyProperty(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player)
        return;
    // The turn goes on once the square's ownership tag stands on it; a square
    // without a property (an opening auction's starter) has no tag to wait for.
    const cTQPropertyTile* property = PropertyOnSquare(player->GetCurrentTile());
    if (property && m_Presenter.m_pPropertyTag &&
        m_Presenter.m_pPropertyTag->GetTagState(static_cast<s32>(property->GetTileID())) !=
            iTQPresenterPropertyTag::eTag_Placed)
        return;
    CheckTakingSides(playerId, player->GetCurrentTile());
    (void)player->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
}

void cTQCSimulator::PlayerFailedToBuy(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player)
        return;
    (void)player->SetTurnState(eTQPlayerTurnState::AUCTION);
    // Pay leaves the purchase square standing while a debt waits, so it is forgotten here, once
    // the purchase has failed.
    m_MoneyTransaction.m_TileId = -1;
}

void cTQCSimulator::CheckTakingSides(u32 playerId, cTQTile*)
{
    (void)GetPlayerByGlobalID(playerId);
}

// Works out the rent for the square the player stands on and hands it to PayRent. Without a
// property or a rule set it returns with the turn state unchanged.
void cTQCSimulator::PlayerPayRent(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    cTQPropertyTile* property = player ? PropertyOnSquare(player->GetCurrentTile()) : nullptr;
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState ? m_pGameState->GetRuleSet() : nullptr;
    if (!property || !rules)
        return;
    const cTQPlayerState* owner = property->GetOwner();
    // No rent is due on a mortgaged, unowned or own property, nor from an owner in jail unless the
    // rules let him collect there. The turn simply goes on to the accounts.
    if (property->m_Mortgaged || !owner || owner->IsBanker() || owner == player ||
        (owner->GetPlayerStatus() == ePS_InJail && !rules->mCollectRentInJail))
    {
        (void)player->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        return;
    }
    s32 rent = 0;
    if (property->GetPropertyType() == ePT_Utility)
    {
        // The special rent for a utility depends on a fresh roll, so nothing is charged yet.
        // DiceRollFinishedToPayRent charges it afterwards.
        if (m_bAdvanceSpecialRent)
        {
            (void)player->SetTurnState(eTQPlayerTurnState::ROLL_DICE_FOR_RENT_PROMPT);
            return;
        }
        // Utility rent follows the pips thrown. With 4 and 3 on the main dice, a bonus die showing
        // 2 makes 9, while a face without a number leaves 7.
        s32 total = player->m_iDice[0] + player->m_iDice[1];
        if (IsSpeedDieRoll(playerId) && IsNumberFace(GetSpeedDieResult(playerId)))
            total += player->m_iDice[2];
        rent = property->GetRent(total);
    }
    else if (property->GetPropertyType() == ePT_Station && m_bAdvanceSpecialRent)
    {
        // The special station rent is double: 50 becomes 100. The product is made in 64 bits and
        // then held to the s32 range, so it cannot wrap.
        rent = SaturateS32(2 * static_cast<s64>(property->GetRent(player->m_iDieValue)));
    }
    else
    {
        rent = property->GetRent(player->m_iDieValue);
    }
    PayRent(playerId, property, rent);
}

// Presents and records a rent already worked out, then has Pay collect it. The rent is taken as
// given; exemptions such as a mortgage are tested in PlayerPayRent.
void cTQCSimulator::PayRent(u32 payerId, cTQTile* tile, s32 rent)
{
    cTQPlayerState* payer = GetPlayerByGlobalID(payerId);
    cTQPropertyTile* property = PropertyOnSquare(tile);
    cTQPlayerState* owner = property ? property->GetOwner() : nullptr;
    if (!payer || !owner || !m_pGameState)
        return;
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    if (rent >= kHighRent)
        payer->m_bPayingHighRent = true;
    else
        payer->m_bPayingLowRent = true;
    if (scene)
    {
        scene->TriggerAudioEvent(rent >= kHighRent ? kAudioPayHighRent : kAudioPayLowRent);
        scene->PlayAvatarAnimation(-1, "");
        scene->ClearGameMessage();
    }
    if (m_Presenter.m_pMessageBox)
        m_Presenter.m_pMessageBox->DisplayMessagePopup(
            "T_PayRent",
            {Locale::StringParam(payer->GetName()), Locale::IntParam(rent),
             Locale::StringParam(owner->GetName()), Locale::StringParam(property->GetName())},
            false);
    StartDecisionTimer(GetActivePlayerID(), TenuraTransactionType::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT);

    const bool humanOwner = owner->GetPlayerType() == ePT_Human;
    if (property->GetTileID() == kLastSquare && property->m_PropertyCondition == property->m_LockLevel &&
        humanOwner)
        m_ConciergeId = owner->GetPlayerID();
    // These achievements go to the owner who collects, not to the payer, and only to a human
    // owner.
    if (scene && humanOwner)
    {
        const u32 ownerId = static_cast<u32>(owner->GetPlayerID());
        // 1000 exactly does not qualify. A utility rent of 120 is what a second roll totalling 12
        // gives at ten times the pips.
        if (rent > 1000)
            scene->TriggerAchievement(ownerId, 28);
        else if (property->GetPropertyType() == ePT_Utility && rent == 120)
            scene->TriggerAchievement(ownerId, 18);
        if (m_pGameState->GetCurrentTurnIndex() < 2)
            scene->TriggerAchievement(ownerId, 24);
    }

    // The figures are booked before the payment and whatever its outcome, so a rent that turns
    // into a waiting debt is already counted in full. The running totals saturate instead of
    // wrapping.
    owner->MetricsUpdateAmountCollectedInRentForProperty(property->m_PropertyIndex, rent);
    owner->MetricsUpdateAmountCollectedInRentFromPlayer(payer->GetPlayerID(), rent);
    owner->m_MetricsTotalRentCollected = SaturatingAdd(owner->m_MetricsTotalRentCollected, rent);
    payer->m_MetricsAmountPaidInRent = SaturatingAdd(payer->m_MetricsAmountPaidInRent, rent);

    (void)Pay(payer, owner, rent, eTQPlayerTurnState::START_ACCOUNTS, eTQPlayerTurnState::BANKRUPT,
              eTQPlayerTurnState::ACCOUNTS, true, true, false);
}

// Charges the special utility rent after its own roll and gives the player back the dice of his
// move.
void cTQCSimulator::DiceRollFinishedToPayRent(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    cTQPropertyTile* property = player ? PropertyOnSquare(player->GetCurrentTile()) : nullptr;
    if (!player)
        return;
    const bool bonusDie = IsSpeedDieRoll(playerId);
    const bool speed = bonusDie && property && property->GetPropertyType() == ePT_Utility &&
                       IsNumberFace(GetSpeedDieResult(playerId));
    // The total must be taken before the old dice are restored below, since both rolls use
    // m_iDice.
    s32 total = player->m_iDice[0] + player->m_iDice[1];
    if (speed)
        total += player->m_iDice[2];
    // The second roll decides only the rent: the move's dice come back whole,
    // its bonus die too whatever the second roll's showed, so that a host face
    // of either roll moves the player only when the move's die showed it.
    player->m_iDice[0] = m_iOldDice[0];
    player->m_iDice[1] = m_iOldDice[1];
    if (bonusDie)
        player->m_iDice[2] = m_iOldDice[2];
    // Recomputed from the restored main dice, without the bonus die, so that it matches the move
    // again.
    player->m_iDieValue = player->m_iDice[0] + player->m_iDice[1];
    // Ten times the pips of the second roll: 3 and 5 charge 80.
    if (property)
        PayRent(playerId, property, 10 * total);
    if (m_Presenter.m_pScene)
        m_Presenter.m_pScene->ZoomDiceToCentre(playerId, 0, 3); // the rent roll's main dice
    m_eDiceState = eDiceState_Zooming;
}

// Hands out properties before the first round. A negative count deals all of them, otherwise count
// is the number for each player. Depending on the rules they are given away at random or queued
// for opening auctions.
void cTQCSimulator::DealOutProperties(s32 count)
{
    if (!m_pGameState || m_pGameState->GetCurrentTurnIndex() != 0)
        return;
    m_IsDealingProperties = true;
    cTQPlayerState* banker = m_pGameState->GetBanker();
    // Dealing starts from a full bank: one property that is missing or already owned stops it, so
    // a board once dealt is not dealt again.
    for (u32 i = 0; i < cTQGameState::kNumProperties; ++i)
    {
        const cTQPropertyTile* p = m_pGameState->GetProperty(static_cast<s32>(i));
        if (!p || p->GetOwner() != banker)
            return;
    }
    const s32 seats = static_cast<s32>(m_pGameState->GetNumPlayers());
    s32 eligible[cTQGameState::kNumSeats] = {};
    s32 n = 0;
    for (s32 i = 0; i < seats && i < static_cast<s32>(cTQGameState::kNumSeats); ++i)
    {
        // Packs the seats in play to the front, so seats 0 and 2 become entries 0 and 1 and n is
        // 2.
        if (m_pGameState->GetPlayer(i)->IsInPlay())
            eligible[n++] = i;
    }
    // Also keeps n from being 0 in the division below.
    if (n == 0)
        return;
    constexpr s32 kAll = static_cast<s32>(cTQGameState::kNumProperties);
    const bool dealAll = count < 0;
    // A count that asks for more than there is falls back to an even split. As an example, 28
    // properties among 3 players would make 9 each with 1 over.
    const s32 perPlayer = dealAll || count * n > kAll ? kAll / n : count;

    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (rules && rules->mPropertiesDistribution)
    {
        s32 list[kAll];
        s32 length = 0;
        for (s32 i = kAll - 1; i >= 0; --i)
            if (m_pGameState->GetProperty(i)->GetOwner() == banker)
                list[length++] = i;
        // Dealing all needs no split here, so no remainder arises: every property goes to the
        // dealer for auction.
        s32 toAuction = dealAll ? kAll : perPlayer * n;
        while (toAuction > 0 && length > 0)
        {
            const s32 r = g_RandomNumberChannelManager.Rand(RAND_SIM, 0, length);
            SendIntroAuctionMessageToDealer(m_pGameState->GetProperty(list[r])->GetTileID());
            // The last entry fills the gap and the list shrinks, so no property is drawn twice.
            // Drawing index 1 from a, b, c, d leaves a, d, c.
            list[r] = list[length - 1];
            --length;
            --toAuction;
        }
        return;
    }

    s32 list[kAll];
    for (s32 i = 0; i < kAll; ++i)
        list[i] = i;
    s32 remaining = kAll;
    // Each player receives his whole share before the next one draws. The draw removes entries in
    // the same way as for the auctions.
    for (s32 e = 0; e < n; ++e)
    {
        cTQPlayerState* player = m_pGameState->GetPlayer(eligible[e]);
        for (s32 k = 0; k < perPlayer && remaining > 0; ++k)
        {
            const s32 r = g_RandomNumberChannelManager.Rand(RAND_SIM, 0, remaining);
            (void)player->BuyProperty(m_pGameState->GetProperty(list[r]), false, true, false);
            CheckTakingSides(static_cast<u32>(eligible[e]), m_pGameState->GetProperty(list[r]));
            list[r] = list[remaining - 1];
            --remaining;
        }
    }
    // A remainder exists only if the split was uneven. After the draws, list[0] is one of the
    // properties still undealt.
    if (dealAll && remaining > 0)
    {
        // A draw that hits a seat not in play is used up, and there are at most as many draws as
        // seats. If all of them miss, the property stays with the banker.
        for (s32 draw = 0; draw < seats; ++draw)
        {
            const s32 seat = g_RandomNumberChannelManager.Rand(RAND_SIM, 0, seats);
            cTQPlayerState* player = m_pGameState->GetPlayer(seat);
            if (!player)
                continue;
            if (!player->IsInPlay())
                continue;
            (void)player->BuyProperty(m_pGameState->GetProperty(list[0]), false, true, false);
            CheckTakingSides(static_cast<u32>(seat), m_pGameState->GetProperty(list[0]));
            break;
        }
    }
}

} // namespace Tenz
