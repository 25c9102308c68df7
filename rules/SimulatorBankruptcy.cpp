// Bankruptcy, jail elimination, forfeit and drop: how a player leaves the game
// and where his assets go.
#include "rules/Simulator.h"

#include "rules/TransactionHelper.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"

namespace Tenz
{

namespace
{

// Null is accepted, so a lookup that found nobody can be passed straight in. The banker never
// counts as a player here.
bool InGame(const cTQPlayerState* player)
{
    return player && !player->IsBanker() && player->IsInPlay();
}

// The numbers 0 to size-1 drawn without repeats, refilled when empty.
struct sBag
{
    // True for the numbers still in the bag. The count has to lie between 1 and kNumSeats, since
    // Draw indexes this array and takes remainders by size.
    bool in[cTQGameState::kNumSeats] = {};
    s32 size = 0;
    s32 left = 0;

    explicit sBag(s32 count) : size(count) { Refill(); }
    void Refill()
    {
        for (s32 i = 0; i < size; ++i)
            in[i] = true;
        left = size;
    }
    // Picks a random start and walks forward, wrapping round, to the next number still in the bag.
    // With size 3 and 1 already drawn, a roll of 1 steps on to 2. After three draws each number
    // has come up once, so shares differ by at most one.
    s32 Draw()
    {
        s32 r = g_RandomNumberChannelManager.Rand(RAND_SIM, 0, size);
        // Keeps the index inside the bag whatever the generator answers.
        if (r < 0 || r >= size)
            r = 0;
        // This ends only because at least one number is still in the bag on entry, which the
        // refill below guarantees.
        while (!in[r])
            r = (r + 1) % size;
        in[r] = false;
        // Refilling here and not at the next call means the bag is never left empty between draws.
        if (--left == 0)
            Refill();
        return r;
    }
};

} // namespace

// Announces the bankruptcy and moves the player to POST_BANKRUPT. No asset changes hands yet:
// PlayerPostBankrupt starts that from the pending money transaction.
void cTQCSimulator::PlayerBankrupt(u32 playerId, bool)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player)
        return;
    // The event names the payer of the pending transaction, and the player himself when none is
    // set.
    const cTQPlayerState* payer = m_MoneyTransaction.m_pPayer ? m_MoneyTransaction.m_pPayer : player;
    if (iTQPresenterGameScene* scene = m_Presenter.m_pScene)
    {
        scene->TriggerEvent(eTQE_Bankrupt, static_cast<u32>(payer->GetPlayerID()),
                            iTQPresenterGameScene::kNoTile, false);
        if (player->GetPlayerType() == ePT_Human)
        {
            const iTQPresenterHostCameo* cameo = m_Presenter.m_pHostCameo;
            const bool tutorial = cameo && cameo->GetMrTenzTutorialMode(static_cast<s32>(playerId));
            scene->TriggerAudioEvent(kAudioStopAllVoices);
            scene->TriggerAudioEvent(tutorial ? kAudioTutorialBankruptcy : kAudioBankruptcy);
        }
        scene->ShowGameMessage(46, "T_BadLuckBankrupt", player->GetName(), nullptr, nullptr);
    }
    if (m_Presenter.m_pBonusDie != nullptr)
        m_Presenter.m_pBonusDie->HideAll(playerId);
    // A game that has already finished keeps that status.
    if (m_EndGameStateStatus != eEGS_Finished)
        m_EndGameStateStatus = ENDGAMESTATE_BANKRUPTCY;
    (void)player->SetTurnState(eTQPlayerTurnState::POST_BANKRUPT);
}

// Starts the hand-over for the pending debt, chooses who acts next and in which state, then clears
// the transaction. That order matters, because the first two steps read what the last one resets.
void cTQCSimulator::PlayerPostBankrupt(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player || !m_pGameState)
        return;
    cTQPlayerState* payer = m_MoneyTransaction.m_pPayer;
    cTQPlayerState* payee = m_MoneyTransaction.m_pPayee;
    // The hand-over waits for the towers' scene while it is enabled and the
    // host's sequences are played; otherwise it happens at once.
    if (payer)
    {
        // -1 stands for the bank or for no creditor at all. BankruptPlayer treats any negative
        // payee that way.
        const s32 creditor = payee && !payee->IsBanker() ? payee->GetPlayerID() : -1;
        iTQPresenterTowerManager* towers = m_Presenter.m_pTowerManager;
        const bool skipSequences =
            m_Presenter.m_pHostCameo && m_Presenter.m_pHostCameo->GetSkipMrTenzSequences();
        if (towers && towers->IsTowerSceneEnabled() && !skipSequences)
            towers->StartBankruptcy(static_cast<u32>(payer->GetPlayerID()), creditor);
        else
            BankruptPlayer(payer->GetPlayerID(), creditor);
    }
    if (m_Presenter.m_pScene)
        m_Presenter.m_pScene->TriggerAudioEvent(kAudioStopAllVoices);
    cTQPlayerState* next = player;
    // The bankrupt seat may have been settling its accounts outside its own turn. That role is
    // cleared and the flow goes back to the player whose turn it is.
    if (static_cast<s32>(playerId) == m_InactiveAccountsPlayer)
    {
        SetInactivePlayer(-1);
        next = m_pGameState->GetPlayer(m_pGameState->GetCurrentPlayerIdx());
    }
    // If seat 2 goes bankrupt as the inactive player during seat 0's turn, next is seat 0, who is
    // not the payer, so he resumes in the state stored with the transaction. A payer who is
    // himself next ends his turn.
    if (next)
        (void)next->SetTurnState(next == payer ? eTQPlayerTurnState::END_TURN
                                               : m_MoneyTransaction.m_NextStateIfInactivePlayerBankrupt);
    // Must follow the read of the stored next state above. The payer alone is put back, so the
    // transaction still names him afterwards.
    m_MoneyTransaction.Reset();
    m_MoneyTransaction.m_pPayer = payer;
}

// Goes through the tower manager whenever there is one, otherwise hands over at once. A negative
// player must not reach the unsigned cast, and BankruptPlayer returns immediately for it.
void cTQCSimulator::SetBankruptPlayer(s32 player, s32 creditor)
{
    if (m_Presenter.m_pTowerManager && player >= 0)
        m_Presenter.m_pTowerManager->StartBankruptcy(static_cast<u32>(player), creditor);
    else
        BankruptPlayer(player, creditor);
}

namespace
{

// How a property leaves a player, for what the square's entity is told.
enum class eHandOver
{
    Single,          // to one recipient: the square shows the mortgage as it stands
    Random,          // spread at random: nothing
    JailElimination, // back to the bank: the square shows the change of owner
};

// The recipient takes the property with its buildings sold (the bank paying the
// refunds to a seat) and, when asked, its mortgage lifted.
void HandPropertyTo(cTQCSimulator& sim, cTQPlayerState& recipient, cTQPropertyTile& property,
                    bool liftMortgage, eHandOver kind)
{
    // The order is buildings, mortgage, ownership, then the presenters, so the displays are told
    // once the property has its new owner. Tags and entity messages are addressed by square, but
    // the tower transfer and the tag refresh by property index.
    cTQPlayerState* banker = sim.m_pGameState->GetBanker();
    iTQPresenterGameScene* scene = sim.m_Presenter.m_pScene;
    const s32 square = static_cast<s32>(property.GetTileID());
    // Each sale has to lower the level by itself, or the loop would not end. The refunds go to the
    // new owner and not to the player leaving: three buildings refunding 50 each bring the
    // recipient 150. When the bank is the recipient no money moves.
    while (property.m_PropertyCondition > 0)
    {
        const s32 refund = property.SellBuilding();
        if (!recipient.IsBanker())
            (void)banker->Pay(&recipient, refund, false);
    }
    if (liftMortgage && property.m_Mortgaged)
    {
        // Sent while the mortgage still stands. Once it is lifted, the similar message further
        // down is skipped, so a single hand-over sends one message for a mortgaged property, not
        // two.
        if (scene && kind == eHandOver::Single)
            scene->SendSquareEntityMessage(square, MESSAGE_IMPROVER_MAPACCEPT_MORTGAGE);
        property.m_Mortgaged = false;
        // The mortgage flag is written directly, so the holdings version has to be raised by hand.
        sBoardVersion::BumpHoldings();
        if (sim.m_Presenter.m_pPropertyManagement)
            sim.m_Presenter.m_pPropertyManagement->PlayerPortfolioAddUnMortgage(square);
    }
    (void)recipient.BuyProperty(&property, false, false, false);
    if (iTQPresenterPropertyTag* tags = sim.m_Presenter.m_pPropertyTag)
    {
        if (recipient.IsBanker())
            tags->RemoveTagBanker(square);
        else
            tags->PurchaseProperty(square, recipient.GetPlayerID());
    }
    // The banker is passed under his wire id here, not under his player ID.
    sim.CheckTakingSides(recipient.IsBanker() ? cTQCSimulator::kBankerWireId
                                              : static_cast<u32>(recipient.GetPlayerID()),
                         &property);
    if (sim.m_Presenter.m_pTowerManager)
        sim.m_Presenter.m_pTowerManager->TransferOwnership(property.m_PropertyIndex, recipient.GetPlayerID());
    if (sim.m_Presenter.m_pPropertyTag)
        sim.m_Presenter.m_pPropertyTag->Refresh(property.m_PropertyIndex);
    if (scene && kind == eHandOver::Single && property.m_Mortgaged)
        scene->SendSquareEntityMessage(square, MESSAGE_IMPROVER_MAPACCEPT_MORTGAGE);
    if (scene && kind == eHandOver::JailElimination)
        scene->SendSquareEntityMessage(square, MESSAGE_IMPROVER_TRANSFEROWNERSHIP);
}

} // namespace

// Moves properties, cash and jail cards to the creditor, the bank or the other players, and only
// then marks the player bankrupt and closes his seat. A negative payeeId means the bank.
void cTQCSimulator::BankruptPlayer(s32 payerId, s32 payeeId)
{
    if (!m_pGameState || payerId < 0)
        return;
    cTQPlayerState* lPayer = GetPlayerByGlobalID(static_cast<u32>(payerId));
    cTQPlayerState* lPayee = payeeId < 0 ? nullptr : GetPlayerByGlobalID(static_cast<u32>(payeeId));
    if (!InGame(lPayer))
        return;
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    const ePropertiesOnBankrupt rule = rules ? rules->mPropertiesOnBankrupt : PROPBANKRUPT_BANK;
    cTQPlayerState* banker = m_pGameState->GetBanker();
    // The bank receives everything when there is no creditor, when the creditor is the payer
    // himself, or when the rule says so. Without a rule set the bank rule applies.
    cTQPlayerState* recipient = !lPayee || lPayee == lPayer || rule == PROPBANKRUPT_BANK ? banker : lPayee;

    cTQPlayerState* others[cTQGameState::kNumSeats] = {};
    s32 numOthers = 0;
    for (s32 i = 0; i < static_cast<s32>(m_pGameState->GetNumPlayers()); ++i)
    {
        cTQPlayerState* p = m_pGameState->GetPlayer(i);
        if (p && p != lPayer && InGame(p))
            others[numOthers++] = p;
    }
    if (numOthers >= 2 && m_Presenter.m_pScene)
    {
        m_Presenter.m_pScene->TriggerAudioEvent(kAudioStopAllVoices);
        m_Presenter.m_pScene->TriggerAudioEvent(kAudioTransferHoldings);
    }

    // A random spread needs two others to draw from; with one or none the single
    // hand-over to the creditor or the bank applies.
    if (rule == PROPBANKRUPT_RANDOM && numOthers >= 2)
    {
        sBag bag(numOthers);
        // The list is emptied from its end, and the loop relies on HandPropertyTo taking the
        // property off it.
        while (lPayer->GetNumOwnedProperties() > 0)
        {
            cTQPropertyTile* property = lPayer->GetOwnedProperties()[lPayer->GetNumOwnedProperties() - 1];
            HandPropertyTo(*this, *others[bag.Draw()], *property, false, eHandOver::Random);
        }
        // The last player takes whatever remains, so rounding loses nothing: 1000 among three
        // gives 333, 333 and 334.
        const s32 cash = lPayer->GetMoney();
        const s32 share = cash / numOthers;
        for (s32 i = 0; i < numOthers; ++i)
            (void)lPayer->Pay(others[i], i == numOthers - 1 ? lPayer->GetMoney() : share, false);
        // Cards get a fresh bag, so their spread does not depend on where the property draws
        // stopped.
        sBag cardBag(numOthers);
        while (lPayer->UseGetOutOfJailCard())
            others[cardBag.Draw()]->AddGetOutOfJailCard();
    }
    else
    {
        while (lPayer->GetNumOwnedProperties() > 0)
        {
            cTQPropertyTile* property = lPayer->GetOwnedProperties()[lPayer->GetNumOwnedProperties() - 1];
            // Mortgages are lifted only for the bank; a creditor takes the property with its
            // mortgage.
            HandPropertyTo(*this, *recipient, *property, recipient->IsBanker(), eHandOver::Single);
        }
        (void)lPayer->Pay(recipient, lPayer->GetMoney(), false);
        // Each successful use removes one card from the player. With the bank as recipient the
        // cards are simply used up.
        while (lPayer->UseGetOutOfJailCard())
            if (!recipient->IsBanker())
                recipient->AddGetOutOfJailCard();
    }

    // The final transfer of one more than what is left makes him bankrupt.
    (void)lPayer->Pay(recipient, lPayer->GetMoney() + 1, true);
    // His token leaves the board now, whoever's turn it is: the board's scripts
    // hide only the active player's, and a debt paid in another's turn (a card
    // collecting from everyone) makes him bankrupt outside his own.
    if (m_Presenter.m_pScene)
        m_Presenter.m_pScene->HideToken(static_cast<u32>(payerId));

    // A person's seat is closed in the game's set-up, and the remaining person
    // drives the computer players.
    if (lPayer->GetPlayerType() == ePT_Human)
    {
        if (m_Presenter.m_pGameShell)
            m_Presenter.m_pGameShell->SetProfilePlayerType(static_cast<u32>(payerId), -1);
        // He is passed as the one leaving so that he cannot be picked as the remaining person.
        HandComputerControllersToFirstHuman(lPayer);
    }

    // A limit of -1 turns this ending off.
    if (rules && rules->mNumBankrupt != -1 && rules->mWinCondition != WIN_ONLYPLAYERLEFT)
    {
        // Starts at 1 for the player just bankrupted, whom the loop skips so that he is not
        // counted twice. With a limit of 2 and one earlier bankruptcy, count reaches 2 and the end
        // of the game is sent.
        s32 count = 1;
        for (s32 i = 0; i < static_cast<s32>(m_pGameState->GetNumPlayers()); ++i)
        {
            const cTQPlayerState* p = m_pGameState->GetPlayer(i);
            if (p && p != lPayer && p->GetPlayerStatus() == ePS_Bankrupt)
                ++count;
        }
        if (count >= rules->mNumBankrupt)
            SendEndGameConditionMessage(static_cast<u32>(lPayer->GetPlayerID()), 0, count);
    }
}

// Everything goes to the bank here, whatever the rule set says about bankrupt players' properties.
void cTQCSimulator::JailEliminationPlayerRemoval(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player || !m_pGameState)
        return;
    if (m_Presenter.m_pScene)
        m_Presenter.m_pScene->ShowGameMessage(52, "T_PlayerJailElimination", player->GetName(), nullptr,
                                              nullptr);
    cTQPlayerState* banker = m_pGameState->GetBanker();
    while (player->GetNumOwnedProperties() > 0)
    {
        cTQPropertyTile* property = player->GetOwnedProperties()[player->GetNumOwnedProperties() - 1];
        HandPropertyTo(*this, *banker, *property, true, eHandOver::JailElimination);
    }
    (void)player->Pay(banker, player->GetMoney(), false);
    // The body is empty because the call itself discards a card; nobody receives them.
    while (player->UseGetOutOfJailCard())
    {
    }
    // Inactive, not bankrupt: BankruptPlayer's count towards the bankruptcy limit does not include
    // this player.
    player->m_CurrentPlayerStatus = ePS_Inactive;
    if (m_Presenter.m_pScene)
        m_Presenter.m_pScene->HideToken(playerId);
    if (player->GetPlayerType() == ePT_Human && m_Presenter.m_pGameShell)
        m_Presenter.m_pGameShell->SetProfilePlayerType(playerId, -1);
    (void)player->SetTurnState(eTQPlayerTurnState::END_TURN);
}

void cTQCSimulator::ProcessForfeit(const cPacketHandler::sPacket& packet)
{
    if (packet.mData.size() < 4 || !m_pGameState)
        return;
    // The id is the first four bytes, highest byte first, so 0, 0, 0, 2 is player 2. The size
    // check above has to come before these reads.
    const u32 playerId = static_cast<u32>(packet.mData[0]) << 24 | static_cast<u32>(packet.mData[1]) << 16 |
                         static_cast<u32>(packet.mData[2]) << 8 | packet.mData[3];
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!InGame(player))
        return;
    // Set before the call below, which may complete the whole hand-over before it returns.
    player->m_forfeit = true;
    // With no creditor the assets go to the bank, unless the random rule applies and at least two
    // others are in the game.
    SetBankruptPlayer(static_cast<s32>(playerId), -1);
    if (!IsPlayerLocal(playerId) && m_Presenter.m_pMessageBox)
        m_Presenter.m_pMessageBox->DisplayMessagePopup("T_PlayerForfeit",
                                                       {Locale::StringParam(player->GetName())}, true);
}

void cTQCSimulator::ProcessDropPlayer(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sReady drop;
    if (!m_pGameState || TransactionHelper::Get(packet.mData, drop) != ePayloadResult::Ok)
        return;
    cTQPlayerState* player = GetPlayerByGlobalID(drop.id);
    if (!player || player->GetPlayerType() != ePT_Human)
        return;
    // A local player's seat goes to a computer client (the game shell swaps the
    // client); a game left to computers only is over.
    if (IsPlayerLocal(drop.id))
    {
        // The swap comes before the check below, which asks whether any person is still playing.
        if (m_Presenter.m_pGameShell)
            m_Presenter.m_pGameShell->ReplaceWithAiPlayer(drop.id, false);
        if (m_pGameState->AreAllPlayersAIOrBankrupt())
            ProcessFinishGame();
        else
            HandComputerControllersToFirstHuman(player);
        return;
    }
    // For a player who is not local, this machine only shows the message; the seat is replaced
    // where he is local.
    if (!m_pGameState->AreAllPlayersAIOrBankrupt() && m_Presenter.m_pMessageBox)
        m_Presenter.m_pMessageBox->DisplayMessagePopup("T_PlayerDrop",
                                                       {Locale::StringParam(player->GetName())}, true);
}

// Maps the computer seats to the controller of the first person still in play, in seat order. If
// seat 0 leaves, seats 1 and 3 are computers and seat 2 is a person, then 1 and 3 get seat 2's
// controller. With no person left the mapping stays as it is.
void cTQCSimulator::HandComputerControllersToFirstHuman(const cTQPlayerState* leaving)
{
    iTQPresenterGameShell* shell = m_Presenter.m_pGameShell;
    if (!shell || !m_pGameState)
        return;
    const s32 numPlayers = static_cast<s32>(m_pGameState->GetNumPlayers());
    const cTQPlayerState* human = nullptr;
    for (s32 i = 0; i < numPlayers && !human; ++i)
    {
        const cTQPlayerState* p = m_pGameState->GetPlayer(i);
        if (p && p != leaving && InGame(p) && p->GetPlayerType() == ePT_Human)
            human = p;
    }
    if (!human)
        return;
    const s32 controller = shell->GetControllerIndexFromPlayerIndex(human->GetPlayerID());
    for (s32 i = 0; i < numPlayers; ++i)
    {
        const cTQPlayerState* p = m_pGameState->GetPlayer(i);
        // The leaving player is not skipped here: a dropped seat that now counts as a computer
        // needs a controller too.
        if (p && InGame(p) && p->GetPlayerType() == ePT_AI)
            shell->SetPlayerToControllerMap(i, controller);
    }
}

// The id goes first in the payload, where ProcessForfeit reads it.
void cTQCSimulator::SendForfeitPlayerMessage(u32 playerId)
{
    (void)Send(kAllSimulatorsAddress, TenuraTransactionType::FORFEIT, TH::sReady{playerId});
}

// Goes to the dealer alone, with the flag sent as a number: client 3 with keep set travels as 3
// and 1.
void cTQCSimulator::SendReplacePlayerWithAiMessage(u32 clientIndex, bool keep)
{
    (void)Send(kDealerAddress, TenuraTransactionType::REPLACE_PLAYER_TO_NEW_SIMULATOR,
               TH::sReady{clientIndex, keep ? 1u : 0u});
}

// Identifies the sender by its simulator id, not by a seat.
void cTQCSimulator::SendNewPlayerMessage()
{
    (void)Send(kDealerAddress, TenuraTransactionType::NEW_PLAYER, TH::sReadyId{m_SimUID});
}

// Goes to all simulators because ProcessDropPlayer acts differently where the player is local and
// where he is not.
void cTQCSimulator::SendDropPlayerMessage(u32 playerId, bool keepSimulator)
{
    (void)Send(kAllSimulatorsAddress, TenuraTransactionType::DROP_PLAYER,
               TH::sReady{playerId, keepSimulator ? 1u : 0u});
}

} // namespace Tenz
