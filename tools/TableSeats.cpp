#include "tools/TableSeats.h"

#include <cstdio>

#include "platform/os/OSTime.h"
#include "platform/wpad/WPADHost.h"
#include "rules/NextWork.h"

#include "game/TQGameScene.h"
#include "game/TQHeadlessMessageBox.h"
#include "input/InputManManager.h"
#include "rules/Simulator.h"
#include "rules/TransactionHelper.h"
#include "rules/state/TQCGameState.h"
#include "tools/TableGame.h"

namespace TableSim
{

using namespace Tenz;
namespace TT = TenuraTransactionType;

void ScriptedHuman::Bind(cTQCPlayerClient* client, cTQCGameState* gameState, const cTQCSimulator* simulator,
                         s32 seat)
{
    m_pClient = client;
    m_pGameState = gameState;
    m_pSimulator = simulator;
    m_Seat = seat;
    m_pFed = nullptr;
    m_FedController = -1;
    m_ReleasedAtFeed = kNotReleased;
}

void ScriptedHuman::Feed(Jx::Input::InputManManager& input, bool press)
{
    const s32 controller = input.GetControllerIndexFromPlayerIndex(m_Seat);
    m_pFed = nullptr;
    m_ReleasedAtFeed = kNotReleased;
    if (controller < 0)
        return;
    // The scripted seats are the only writers of the controllers' states and
    // set nothing but the accept slot: a state that already reads as this
    // frame's is left as it is.
    const u32 index = static_cast<u32>(controller);
    if (index < Jx::Input::InputManManager::kControllerCount)
    {
        m_pFed = &input.GetControllerState(index);
        m_pFedInput = &input;
        m_FedController = controller;
        if (ReadsAs(*m_pFed, press))
        {
            m_ReleasedAtFeed = press ? kNotReleased : s_Feeds;
            return;
        }
    }
    Jx::Input::ControllerState state;
    if (press)
    {
        state.mState[kAccept] = 1.0f;
        state.mChangedOn[kAccept] = true;
    }
    input.SetControllerState(index, state);
    ++s_Feeds;
    if (!press && index < Jx::Input::InputManManager::kControllerCount)
        m_ReleasedAtFeed = s_Feeds;
}

void ScriptedHuman::DecideNow()
{
    if (m_pClient == nullptr || m_pClient->GetPlayer() == nullptr || m_pGameState == nullptr)
        return;
    cTQPlayerState& player = *m_pClient->GetPlayer();
    cTQHeadlessMessageBox& box = *cTQHeadlessMessageBox::GetSingleton();
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();

    // A new packet for this seat: trade offers and the accounts.
    const cPacketHandler::sPacket& packet = m_pClient->m_CurrentPacket;
    if (packet.uiMessageID == TT::SEND_TRADE_OFFER && m_pClient->m_CurrentTransaction == TT::SEND_TRADE_OFFER)
    {
        TransactionHelper::sCTradeOffer offer;
        if (TransactionHelper::Get(packet.mData, offer) == ePayloadResult::Ok && offer.bOffer &&
            static_cast<s32>(offer.ToPlayerID) == player.m_PlayerID)
        {
            TenzTradeData answer;
            answer.Initialise(static_cast<s32>(offer.FromPlayerID), static_cast<s32>(offer.ToPlayerID),
                              offer.GivePropertyList, offer.WantPropertyList, offer.Money, offer.NumGOJ,
                              nullptr, false, false, false);
            static_cast<void>(m_pClient->SendProposeTradeMessage(answer));
            m_pClient->CloseTrading(false);
        }
    }
    if (packet.uiMessageID == TT::ACCOUNTS && m_LastPacketType != TT::ACCOUNTS && !InDebt())
        Build();
    // The bonus-die choices are read from the player, where the heads-up display
    // would put them.
    if (m_pClient->m_CurrentTransaction == TT::SPEED_DIE_BUS_CHOICE)
        player.SetPlayerSpeedDieBusChoice(kBusChoiceSum);
    else if (m_pClient->m_CurrentTransaction == TT::SPEED_DIE_ANY_TILE_CHOICE)
        player.SetPlayerSpeedDieAnyTileChoice(kAnyTileChoice);
    m_LastPacketType = packet.uiMessageID;
    m_QuietPacketType = m_LastPacketType == TT::SEND_TRADE_OFFER ? u64{1} << 32 : m_LastPacketType;

    if (m_pClient->m_iDialogBoxHandle != 1 || box.GetChoicePopup() < 0)
        return;
    s32 choice = -1;
    switch (m_pClient->m_CurrentTransaction)
    {
    case TT::BUY_PROPERTY:
    {
        const s32 square = m_pClient->GetRequestedSquare();
        const cTQPropertyTile* property = m_pGameState->GetProperty(m_pGameState->GetPropertyID(square));
        const s32 price = property != nullptr ? property->m_Value : 0;
        choice = player.GetMoney() >= price + kBuyReserve ? 1 : 2;
        break;
    }
    case TT::CHECK_JAIL_OPTIONS:
        choice = 1;
        break;
    case TT::USE_GET_OUT_OF_JAIL_FREE:
        choice = player.GetNumGetOutOfJailCards() > 0 ? 3 : 1;
        break;
    case TT::PAY_FINE:
    case TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP:
    case TT::PAY_FINE_TIME_UP:
        choice = 1;
        break;
    case TT::BANKRUPTCY_DANGER:
        choice = 2;
        break;
    case TT::PAY_INCOMETAX:
    {
        const s32 fixed = rules != nullptr ? rules->mIncomeTaxAmount : 0;
        const s32 percent = rules != nullptr ? rules->mIncomeTaxPercent : 0;
        const s64 share = static_cast<s64>(percent) * player.GetTotalWorth();
        choice = fixed <= (share + 50) / 100 ? 1 : 2;
        break;
    }
    case TT::DEMO_MODE_CHOOSEENDGAME:
        choice = 1;
        break;
    default:
        break;
    }
    if (choice >= 0)
        box.SelectChoice(choice);
}

bool ScriptedHuman::InDebt() const
{
    const cTQPlayerState* player = m_pClient->GetPlayer();
    if (m_pSimulator != nullptr)
    {
        const sMoneyTransaction& pending = m_pSimulator->m_MoneyTransaction;
        if (pending.m_pPayer == player && pending.m_Amount > 0)
            return true;
    }
    return m_pClient->m_CurrentTransaction == TT::GENERATE_CASH || player->GetMoney() < 0;
}

void ScriptedHuman::Build()
{
    cTQPlayerState& player = *m_pClient->GetPlayer();
    s32 money = player.GetMoney();
    for (s32 i = 0; i < player.GetNumOwnedProperties(); ++i)
    {
        const cTQPropertyTile* property = player.GetOwnedProperties()[i];
        if (property == nullptr || property->GetPropertyType() != ePT_Site || !property->IsSetComplete() ||
            !property->CanBuild())
            continue;
        const s32 cost = property->GetCostOfNextUpgrade();
        if (cost < 0 || money < cost + kBuildReserve)
            continue;
        m_pClient->BuyHouse(property->GetPropertyIndex());
        money -= cost;
        // One building per visit: the next level is judged once this one is in.
        break;
    }
}

void RemoteSeat::TakeRemoteForSetUp(s32 seat)
{
    Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr)
        return;
    const s32 own = input->GetControllerIndexFromPlayerIndex(seat);
    for (s32 p = 0; p < static_cast<s32>(Jx::Input::InputManManager::kControllerCount); ++p)
        if (p != seat && input->GetControllerIndexFromPlayerIndex(p) == 0)
            static_cast<void>(input->SetPlayerToControllerMapProfileGame(p, own));
    static_cast<void>(input->SetPlayerToControllerMapProfileGame(seat, 0));
}

bool RemoteSeat::Start(s32 seat, u32 nowMs)
{
    Stop();
    Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr)
        return false;
    // The remote library samples on the platform clock, which from here on
    // moves with the table's.
    OSUseSteppedClock(true);
    m_PlatformStart = OSGetTime();
    if (input->Init() != eCALL_SUCCESS)
    {
        std::fprintf(stderr, "tenura-sim: the remotes did not come up\n");
        OSUseSteppedClock(false);
        return false;
    }
    m_pInput = input;
    m_Seat = seat;
    m_bMapped = false;
    m_StartMs = nowMs;
    m_PlatformMs = nowMs;
    return true;
}

void RemoteSeat::Stop()
{
    if (m_pInput == nullptr)
        return;
    static_cast<void>(m_pInput->DeInit());
    m_pInput = nullptr;
    OSUseSteppedClock(false);
}

void RemoteSeat::Step(u32 nowMs)
{
    if (m_pInput == nullptr)
        return;
    if (nowMs > m_PlatformMs)
    {
        OSAdvanceClock(OSMillisecondsToTicks(nowMs - m_PlatformMs));
        m_PlatformMs = nowMs;
    }
    static_cast<void>(m_pInput->SimUpdate(cTime::FromMs(nowMs)));
    if (!m_bMapped && m_pInput->ControllerConnected(0))
    {
        // The seat takes remote 0; a seat that was on it takes the seat's own.
        for (s32 p = 0; p < static_cast<s32>(Jx::Input::InputManManager::kControllerCount); ++p)
            if (p != m_Seat && m_pInput->GetControllerIndexFromPlayerIndex(p) == 0)
                static_cast<void>(m_pInput->SetPlayerToControllerMapProfileGame(p, m_Seat));
        m_bMapped = m_pInput->SetPlayerToControllerMap(m_Seat, 0);
    }
    if (m_pTrace != nullptr && m_pTrace->file != nullptr && m_bMapped)
        TraceTurnedOn();
}

void RemoteSeat::TraceTurnedOn() const
{
    const s32 controller = m_pInput->GetControllerIndexFromPlayerIndex(m_Seat);
    if (controller < 0 || controller >= static_cast<s32>(Jx::Input::InputManManager::kControllerCount))
        return;
    const Jx::Input::ControllerState& state = m_pInput->GetControllerState(static_cast<u32>(controller));
    bool any = false;
    for (u32 slot = 0; slot < Jx::Input::ControllerState::kNumSlots; ++slot)
    {
        if (!state.mChangedOn[slot])
            continue;
        if (!any)
            std::fprintf(m_pTrace->file, "%u input remote %d seat %d on",
                         static_cast<unsigned>(m_pTrace->frame), static_cast<int>(controller),
                         static_cast<int>(m_Seat));
        std::fprintf(m_pTrace->file, " %u", static_cast<unsigned>(slot));
        any = true;
    }
    if (any)
        std::fputc('\n', m_pTrace->file);
}

u32 RemoteSeat::NextWork(u32 nowMs) const
{
    if (m_pInput == nullptr)
        return Tenz::kNoWork;
    if (m_pInput->WantsNextStep())
        return nowMs;
    s64 at = 0;
    if (!WPADHostNextEventTime(&at))
        return Tenz::kNoWork;
    // The frame at or after the platform time of the event.
    const s64 perMs = OSMillisecondsToTicks(1);
    const s64 ms = (at - m_PlatformStart + perMs - 1) / perMs;
    const s64 due = static_cast<s64>(m_StartMs) + (ms > 0 ? ms : 0);
    return due >= static_cast<s64>(Tenz::kNoWork) ? Tenz::kNoWork - 1 : static_cast<u32>(due);
}

} // namespace TableSim
