// Drawing a card from the two decks and applying it.
#include "rules/Simulator.h"

#include "foundation/core/cTime.h"
#include "rules/state/Money.h"
#include "rules/state/TQCCardDeck.h"

namespace Tenz
{

namespace
{
// Signed, because the card values compared with it can be negative. Squares are looked up from 0
// to one below this number. A MOVE card may carry the number itself, and ProcessDrawCard treats
// that case apart: it shows SalaryOnGo and looks up no tile.
constexpr s32 kBoardSize = static_cast<s32>(cTQGameState::kNumTiles);

// The pointer leads into the game state, which keeps ownership of the deck. Null means the player
// stands on no tile or on one without a deck, and ProcessDrawCard handles that like an unknown
// card.
cTQCCardDeck* DeckOfTile(cTQCGameState& state, const cTQTile* tile)
{
    if (tile == nullptr)
        return nullptr;
    if (tile->GetType() == eTT_Skellan)
        return &state.GetSkellanCards();
    if (tile->GetType() == eTT_TolvaneChest)
        return &state.GetTolvaneChestCards();
    return nullptr;
}
} // namespace

void cTQCSimulator::SendDrawCardMessage(u32 player)
{
    Send(kDealerAddress, TenuraTransactionType::DRAW_CARD, TH::sReadyId{player});
}

void cTQCSimulator::SendCardDismissedMessageToAllSimulators(u32 player)
{
    Send(kAllSimulatorsAddress, TenuraTransactionType::CARD_DISMISSED, TH::sReadyId{player});
}

// Only the simulator where the player is local asks the dealer for a card, so the others do not
// repeat the request. The state changes for remote players too, because ProcessDrawCard drops a
// packet for a player who is not in DRAW_CARD_END.
void cTQCSimulator::PlayerDrawCard(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    if (IsPlayerLocal(player))
        SendDrawCardMessage(player);
    (void)p->SetTurnState(eTQPlayerTurnState::DRAW_CARD_END);
}

void cTQCSimulator::ProcessDrawCard(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sDrawCard drawn;
    if (TransactionHelper::Get(packet.mData, drawn) != ePayloadResult::Ok)
        return;
    cTQPlayerState* p = GetPlayerByGlobalID(drawn.playerID);
    // A repeated packet finds the player past DRAW_CARD_END and is dropped, so it cannot replace a
    // card that is already on show.
    if (p == nullptr || p->m_ePlayerState != eTQPlayerTurnState::DRAW_CARD_END)
        return;
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->ClearGameMessage();
    cTQCCardDeck* deck = DeckOfTile(*m_pGameState, p->GetCurrentTile());
    // The card id comes from a packet: an id the deck does not hold draws nothing.
    const cTQCard* card = deck != nullptr ? deck->GetCard(drawn.card) : nullptr;
    if (card == nullptr)
    {
        // With no card there is nothing to show or dismiss, so the turn goes straight on to the
        // accounts.
        p->m_pCurrentCard = nullptr;
        (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        return;
    }
    // For the three move types the number on show is a salary and not the square: SalaryOnGo when
    // the card's value equals the board size, mSalary for other values. Other types, and a game
    // without rules, show the card's own value.
    s32 displayed = card->m_Value;
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
    if (rules != nullptr &&
        (card->m_CardType == CardType::MOVE || card->m_CardType == CardType::MOVENEARESTRAIL ||
         card->m_CardType == CardType::MOVENEARESTUTILITY))
        displayed = card->m_Value == kBoardSize ? rules->SalaryOnGo() : rules->mSalary;
    if (m_Presenter.m_pCardScreen != nullptr)
    {
        const eTQCardViewer viewer = p->GetPlayerType() != ePT_Human ? eTQCardViewer_AI
                                     : IsPlayerLocal(drawn.playerID) ? eTQCardViewer_LocalHuman
                                                                     : eTQCardViewer_NonLocalHuman;
        const bool firstDeck = deck == &m_pGameState->GetSkellanCards();
        // The range check comes before GetTile because the value is card data: -1, for instance,
        // means jail in PlayerCardEffect and is no tile index.
        const bool moveToSquare = card->m_CardType == CardType::MOVE && card->m_Value != kBoardSize &&
                                  card->m_Value >= 0 && card->m_Value < kBoardSize;
        const cTQTile* destination = moveToSquare ? m_pGameState->GetTile(card->m_Value) : nullptr;
        // A negative main value gives way to a secondary value of zero or more. With -1 and 50 the
        // text gets 50, with 20 and 50 it gets 20.
        const s32 first = displayed < 0 && card->m_SecondaryValue >= 0 ? card->m_SecondaryValue : displayed;
        if (firstDeck && destination != nullptr)
            m_Presenter.m_pCardScreen->SetupCard(
                drawn.card, 0, viewer, card->m_DescriptionStringID,
                {Locale::StringParam(destination->GetName()), Locale::IntParam(displayed)});
        else
            m_Presenter.m_pCardScreen->SetupCard(
                drawn.card, firstDeck ? 0 : 1, viewer, card->m_DescriptionStringID,
                {Locale::IntParam(firstDeck ? first : displayed), Locale::IntParam(card->m_SecondaryValue)});
        // The timer runs only where a local human has to close the card.
        if (viewer == eTQCardViewer_LocalHuman)
            StartDecisionTimer(GetActivePlayerID(),
                               TenuraTransactionType::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT);
        m_Presenter.m_pCardScreen->ShowCard(drawn.playerID, drawn.card, displayed);
    }
    m_pGameState->m_pActiveCard = card;
    // The player's field is not const, hence the cast. PlayerCardEffect reads the card from here
    // once it has been dismissed.
    p->m_pCurrentCard = const_cast<cTQCard*>(card);
    // PlayerCardEffect measures the minimum display time from this tick.
    m_CardDisplayStartTicks = m_Presenter.m_pScene != nullptr ? m_Presenter.m_pScene->GetGameTicks() : 0;
    (void)p->SetTurnState(eTQPlayerTurnState::CARD_DISMISSED);
}

// Sends for a local player only. Without a card screen there is nothing to wait for, so the card
// counts as dismissed at once.
void cTQCSimulator::PlayerCardDismissed(u32 player)
{
    if (!IsPlayerLocal(player))
        return;
    if (m_Presenter.m_pCardScreen == nullptr || m_Presenter.m_pCardScreen->IsCardDismissed(player))
        SendCardDismissedMessageToAllSimulators(player);
}

void cTQCSimulator::ProcessCardDismissedMessage(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sReady r;
    if (TransactionHelper::Get(packet.mData, r) != ePayloadResult::Ok)
        return;
    cTQPlayerState* p = GetPlayerByGlobalID(r.id);
    // The dismissal is sent on every update until it arrives: only the first counts.
    if (p == nullptr || p->m_ePlayerState != eTQPlayerTurnState::CARD_DISMISSED)
        return;
    if (m_Presenter.m_pCardScreen != nullptr)
        m_Presenter.m_pCardScreen->HideCard();
    (void)p->SetTurnState(eTQPlayerTurnState::CARD_EFFECT);
}

// Applies the card held in m_pCurrentCard and clears it at the end, so that it takes effect once.
// While the minimum display time is running it returns without changing anything and relies on
// being called again. Without a scene there is no clock and the effect is immediate.
void cTQCSimulator::PlayerCardEffect(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr)
        return;
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    if (scene != nullptr &&
        scene->GetGameTicks() - m_CardDisplayStartTicks < cTime::MsToTicks(kCardMinimumDisplayMs))
        return;
    const cTQCard* card = p->m_pCurrentCard;
    // Also reached after a REPAIR card with nothing to pay, which clears the card but leaves the
    // turn state alone.
    if (card == nullptr)
    {
        (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        return;
    }
    cTQPlayerState* bank = m_pGameState->GetBanker();
    const auto react = [&](const char* animation)
    {
        if (scene != nullptr)
            scene->PlayAvatarAnimation(-1, animation);
    };
    // Read before the switch, because the jail branch changes the current tile. A player without a
    // tile counts as standing on square 0.
    const s32 from = p->GetCurrentTile() != nullptr ? static_cast<s32>(p->GetCurrentTile()->GetTileID()) : 0;
    switch (card->m_CardType)
    {
    case CardType::FINE:
    case CardType::GAMBLE:
        (void)PayToFreeParking(p, card->m_Value, eTQPlayerTurnState::START_ACCOUNTS,
                               eTQPlayerTurnState::BANKRUPT, eTQPlayerTurnState::ACCOUNTS);
        react("Sad");
        break;
    case CardType::COLLECT:
        (void)Pay(bank, p, card->m_Value, eTQPlayerTurnState::NONE, eTQPlayerTurnState::BANKRUPT,
                  eTQPlayerTurnState::ACCOUNTS, false, false, false);
        (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        react("Happy");
        break;
    case CardType::MOVE:
        // A value of -1 sends the player to jail: the tile is set directly instead of through
        // DoGotoMove.
        if (card->m_Value == -1)
        {
            if (scene != nullptr)
                scene->TriggerAudioEvent(55);
            (void)p->SetTurnState(eTQPlayerTurnState::JAIL);
            p->SetCurrentTile(&m_pGameState->m_JailTiles[0]);
            if (m_Presenter.m_pJailAnimation != nullptr)
                m_Presenter.m_pJailAnimation->Start(player);
            react("Thinking");
        }
        else
        {
            s32 destination = card->m_Value;
            // A target behind the player is raised by one lap so that the move runs forwards. From
            // square 30 to square 5 the destination becomes 5 plus the board size.
            if (destination < from)
                destination += kBoardSize;
            DetermineGoodBadAnimation(from, player);
            DoGotoMove(player, destination, false);
        }
        break;
    case CardType::MOVENEARESTRAIL:
    case CardType::MOVENEARESTUTILITY:
    {
        const s32 destination = AdvanceToPropertyType(
            player, card->m_CardType == CardType::MOVENEARESTRAIL ? ePT_Station : ePT_Utility);
        // DiceRollFinished reads this flag: on a utility tile it turns the next roll into a rent
        // roll.
        m_bAdvanceSpecialRent = true;
        // A negative result means no square to advance to, so the turn has to be moved on here.
        if (destination >= 0)
            DetermineGoodBadAnimation(destination, player);
        else
            (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        break;
    }
    case CardType::MOVEBACK:
    {
        // A step back past the start square stays on the board, and so does a
        // step of any length the board's data gives (a move backwards never
        // passes the start square).
        const s64 back = (static_cast<s64>(from) - card->m_Value) % kBoardSize;
        // The remainder keeps the sign of the dividend in C++. Three back from square 1 gives -2,
        // and adding the board size makes it the last square but one.
        const s32 destination = static_cast<s32>(back < 0 ? back + kBoardSize : back);
        DetermineGoodBadAnimation(destination, player);
        DoGotoMove(player, destination, true);
        break;
    }
    case CardType::REPAIR:
    {
        // The charges come from the board's data: the bill is held to the range.
        const s32 amount = SaturateS32(static_cast<s64>(card->m_Value) * p->GetNumHouses() +
                                       static_cast<s64>(card->m_SecondaryValue) * p->GetNumHotels());
        if (amount >= 1)
        {
            p->m_MetricsPropertyRepairFees = SaturatingAdd(p->m_MetricsPropertyRepairFees, amount);
            (void)PayToFreeParking(p, amount, eTQPlayerTurnState::START_ACCOUNTS,
                                   eTQPlayerTurnState::BANKRUPT, eTQPlayerTurnState::ACCOUNTS);
            react("Sad");
        }
        else
        {
            // No turn state is set here. The card is cleared below, so the next call takes the
            // branch for a missing card and goes on to START_ACCOUNTS.
            react("Thinking");
        }
        break;
    }
    case CardType::GETOUTOFJAILFREE:
        p->AddGetOutOfJailCard();
        (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        react("Happy");
        break;
    case CardType::PAYOTHERPLAYERS:
        // The round of payments starts at the drawing player. PlayerCardPayEveryone steps on from
        // here before it pays, so the drawer is not asked to pay themselves.
        m_CardPlayer = static_cast<s32>(player);
        m_CardValue = card->m_Value;
        (void)p->SetTurnState(eTQPlayerTurnState::CARD_PAY_EVERYONE);
        react("Sad");
        break;
    case CardType::COLLECTOTHERPLAYERS:
        m_CardPlayer = static_cast<s32>(player);
        m_CardValue = card->m_Value;
        (void)p->SetTurnState(eTQPlayerTurnState::CARD_COLLECT_EVERYONE);
        react("Happy");
        break;
    default:
        (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        react("Thinking");
        break;
    }
    p->m_pCurrentCard = nullptr;
}

// Handles one opponent per call. Pay is given CARD_PAY_EVERYONE as a follow-up state, which brings
// the turn back here for the next one. If player 1 draws and the order is 1, 2, 0, the calls pay
// 2, then 0, and the third finds player 1 again and ends the round.
void cTQCSimulator::PlayerCardPayEveryone(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr || m_CardPlayer < 0)
        return;
    m_CardPlayer = static_cast<s32>(GetNextPlayer(static_cast<u32>(m_CardPlayer)));
    if (m_CardPlayer == static_cast<s32>(player))
    {
        (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        return;
    }
    (void)Pay(p, m_pGameState->GetPlayer(m_CardPlayer), m_CardValue, eTQPlayerTurnState::CARD_PAY_EVERYONE,
              eTQPlayerTurnState::BANKRUPT, eTQPlayerTurnState::ACCOUNTS, true, true, false);
}

// The same round as in PlayerCardPayEveryone, with the money flowing the other way: m_CardPlayer
// is the one who pays and the drawing player receives.
void cTQCSimulator::PlayerCardCollectEveryone(u32 player)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (p == nullptr || m_CardPlayer < 0)
        return;
    m_CardPlayer = static_cast<s32>(GetNextPlayer(static_cast<u32>(m_CardPlayer)));
    if (m_CardPlayer == static_cast<s32>(player))
    {
        (void)p->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
        return;
    }
    // A player left owing raises the money (or goes bankrupt) out of turn; a
    // refused amount (a negative one) leaves nobody owing.
    cTQPlayerState* other = m_pGameState->GetPlayer(m_CardPlayer);
    // HasPendingDebt is asked only after Pay has failed and the payer is known to exist. It tells
    // a real debt from a refused amount.
    if (!Pay(other, p, m_CardValue, eTQPlayerTurnState::CARD_COLLECT_EVERYONE, eTQPlayerTurnState::BANKRUPT,
             eTQPlayerTurnState::CARD_COLLECT_EVERYONE, true, true, false) &&
        other && HasPendingDebt(*other))
        SetInactivePlayer(m_CardPlayer);
}

} // namespace Tenz
