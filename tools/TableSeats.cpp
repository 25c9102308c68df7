/*
 * Plays the people's side of the table: scripted seats answer prompts and trade offers, build
 * houses and tap accept, while a viewer dismisses popups that are no player's choice. Taps go
 * through TableRemotes, which posts them as host remote events, moves the stepped platform clock
 * far enough for them to be sampled, and then lets the input module read them. Start has to come
 * before a tap can land, and a frame's taps go before that frame's Step. The NextWork methods tell
 * the caller which frames can be passed over, so their conditions must match what the Step methods
 * act on.
 */
#include "tools/TableSeats.h"

#include <algorithm>
#include <cstdio>

#include "platform/os/OSTime.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"
#include "rules/NextWork.h"

#include "game/TQGameScene.h"
#include "input/InputManManager.h"
#include "rules/Simulator.h"
#include "rules/TransactionHelper.h"
#include "rules/state/TQCGameState.h"
#include "tools/TableGame.h"

namespace TableSim
{

using namespace Tenz;
namespace TT = TenuraTransactionType;

// Keeps plain pointers and owns none of them, so the objects must outlive the binding. A null
// client switches the seat's work off, and a null simulator merely drops one of the checks in
// InDebt.
void ScriptedHuman::Bind(cTQCPlayerClient* client, cTQCGameState* gameState, const cTQCSimulator* simulator,
                         s32 seat)
{
    m_pClient = client;
    m_pGameState = gameState;
    m_pSimulator = simulator;
    m_Seat = seat;
}

void ScriptedHuman::FeedController(u32 frame, const cTQGameScene& scene, s32 activePlayer,
                                   TableRemotes& remotes)
{
    // Taps go out on even frames, which leaves the odd frame for the release. Tapping on
    // consecutive frames would run the presses together, and the button would not be seen going
    // down again.
    if (m_pClient == nullptr || m_bOnRemote || frame % 2 != 0)
        return;
    // The start of a round is accepted by whichever seat's client shows it, but the dice are
    // thrown by the active seat alone.
    if (m_pClient->m_CurrentTransaction == TT::C_BEGIN_ROUND ||
        (scene.DiceWaitForPress() && activePlayer == m_Seat))
        remotes.TapAccept(m_Seat);
}

void ScriptedHuman::DecideNow()
{
    if (m_pClient == nullptr || m_pClient->GetPlayer() == nullptr || m_pGameState == nullptr)
        return;
    cTQPlayerState& player = *m_pClient->GetPlayer();
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();

    // A new packet for this seat: trade offers and the accounts.
    const cPacketHandler::sPacket& packet = m_pClient->m_CurrentPacket;
    if (packet.uiMessageID == TT::SEND_TRADE_OFFER && m_pClient->m_CurrentTransaction == TT::SEND_TRADE_OFFER)
    {
        TransactionHelper::sCTradeOffer offer;
        // An offer that fails to unpack, or is addressed to another player, is left alone. The
        // answer repeats the offer's own terms with the two players in the same places.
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
    // Compares with the type seen on the previous call, so an accounts packet that stays current
    // over several frames leads to one building and not one per frame. This is why
    // m_LastPacketType is updated further down, after the test.
    if (packet.uiMessageID == TT::ACCOUNTS && m_LastPacketType != TT::ACCOUNTS && !InDebt())
        Build();
    // The bonus-die choices are read from the player, where the heads-up display
    // would put them.
    if (m_pClient->m_CurrentTransaction == TT::SPEED_DIE_BUS_CHOICE)
        player.SetPlayerSpeedDieBusChoice(kBusChoiceSum);
    else if (m_pClient->m_CurrentTransaction == TT::SPEED_DIE_ANY_TILE_CHOICE)
        player.SetPlayerSpeedDieAnyTileChoice(kAnyTileChoice);
    m_LastPacketType = packet.uiMessageID;
    // 1 << 32 lies outside the range of a 32-bit message type, so after a trade offer the stored
    // value can't match one.
    m_QuietPacketType = m_LastPacketType == TT::SEND_TRADE_OFFER ? u64{1} << 32 : m_LastPacketType;

    if (m_pClient->m_iDialogBoxHandle != 1 || !ChoiceUp())
        return;
    // Choices count the buttons from 1. A transaction without a case below leaves -1, and the
    // popup stays untouched.
    s32 choice = -1;
    switch (m_pClient->m_CurrentTransaction)
    {
    case TT::BUY_PROPERTY:
    {
        const s32 square = m_pClient->GetRequestedSquare();
        const cTQPropertyTile* property = m_pGameState->GetProperty(m_pGameState->GetPropertyID(square));
        const s32 price = property != nullptr ? property->m_Value : 0;
        // Buys when the reserve is still in hand afterwards, the exact sum included. An unknown
        // property has price 0, so the reserve alone decides.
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
        // Takes the fixed tax when it is no dearer than the percentage, rounded to the nearest
        // unit. At 10 percent, a worth of 1995 gives 19950, plus 50, over 100 = 200, so a fixed
        // 200 is chosen; a worth of 1994 gives 199 and the percentage wins. The product is 64-bit
        // so that a large worth can't overflow it.
        choice = fixed <= (share + 50) / 100 ? 1 : 2;
        break;
    }
    case TT::DEMO_MODE_CHOOSEENDGAME:
        choice = 1;
        break;
    default:
        break;
    }
    // The popup's buttons are the prompt's, first to last.
    Entities::ModuleMenuPopup& popup = *Entities::ModuleMenuPopup::GetModule();
    // A choice beyond the popup's buttons presses nothing: the third button asked of a two-button
    // popup is dropped.
    if (choice >= 1 && static_cast<u32>(choice) <= popup.m_NumButtons)
        popup.PopUpButtonPressed(choice - 1);
}

void TableViewer::Step()
{
    // Popups that are a seat's choice are left to DecideNow; pressing them here would answer for
    // the player.
    if (Entities::ModuleMenuPopup* popup = Entities::ModuleMenuPopup::GetModule();
        popup != nullptr && popup->IsActive() && !ScriptedHuman::ChoiceUp())
    {
        if (popup->m_NumButtons == 0)
            popup->CloseKyvScreen();
        else
            popup->PopUpButtonPressed(0);
    }
}

u32 TableViewer::NextWork(u32 nowMs) const
{
    const Entities::ModuleMenuPopup* popup = Entities::ModuleMenuPopup::GetModule();
    // The same condition as in Step. If the two drift apart, idle skipping could pass over a frame
    // on which a popup should have been dismissed.
    return popup != nullptr && popup->IsActive() && !ScriptedHuman::ChoiceUp() ? nowMs : kNoWork;
}

bool ScriptedHuman::InDebt() const
{
    const cTQPlayerState* player = m_pClient->GetPlayer();
    if (m_pSimulator != nullptr)
    {
        // A payment still pending counts as debt even while the player's cash is positive, so
        // Build does not spend money that is already owed.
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
        // A site that costs too much is passed over and the search goes on, so a cheaper one later
        // in the list can still be built on. A negative cost also skips the site.
        if (cost < 0 || money < cost + kBuildReserve)
            continue;
        m_pClient->BuyHouse(property->GetPropertyIndex());
        money -= cost;
        // One building per visit: the next level is judged once this one is in.
        break;
    }
}

void TableRemotes::TakeRemoteForSetUp(s32 seat)
{
    Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr)
        return;
    // Read before the loop, because the last call overwrites it. The result is a swap: if seat 2
    // is on controller 2 and player 0 on controller 0, player 0 ends on 2 and seat 2 on 0.
    const s32 own = input->GetControllerIndexFromPlayerIndex(seat);
    for (s32 p = 0; p < static_cast<s32>(Jx::Input::InputManManager::kControllerCount); ++p)
        if (p != seat && input->GetControllerIndexFromPlayerIndex(p) == 0)
            static_cast<void>(input->SetPlayerToControllerMapProfileGame(p, own));
    static_cast<void>(input->SetPlayerToControllerMapProfileGame(seat, 0));
}

bool TableRemotes::Start(u32 personSeats, s32 remoteSeat, u32 nowMs, u32 frameMs)
{
    Stop();
    Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr)
        return false;
    // The remote library samples on the stepped platform clock, which from
    // here on moves with the table's, or (without a remote seat) a sample at
    // a time.
    OSUseSteppedClock(true);
    // The zero point from which NextWork turns the platform times of events back into table
    // milliseconds.
    m_PlatformStart = OSGetTime();
    if (input->Init() != eCALL_SUCCESS)
    {
        std::fprintf(stderr, "tenura-sim: the remotes did not come up\n");
        OSUseSteppedClock(false);
        return false;
    }
    m_pInput = input;
    m_RemoteSeat = remoteSeat;
    m_bFollow = remoteSeat >= 0;
    m_bMapped = remoteSeat < 0;
    m_FrameMs = frameMs;
    // The remotes start ahead of the table by the lead, held at 0 when the table's clock has not
    // yet run that long, since the unsigned subtraction would wrap.
    m_StartMs = nowMs > kLeadMs ? nowMs - kLeadMs : 0;
    m_PlatformMs = m_StartMs;
    m_NowMs = nowMs;
    m_bEventsTaken = false;
    m_bPosted = false;
    std::fill(std::begin(m_ReleaseAt), std::end(m_ReleaseAt), Tenz::kNoWork);
    for (s32 seat = 0; seat < static_cast<s32>(Jx::Input::InputManManager::kControllerCount); ++seat)
    {
        // personSeats holds one bit per seat, so 5 means seats 0 and 2. The remote seat is passed
        // over because its buttons come from the input script.
        if ((personSeats >> seat & 1u) == 0 || seat == remoteSeat)
            continue;
        const s32 controller = input->GetControllerIndexFromPlayerIndex(seat);
        if (controller >= 0 && controller < static_cast<s32>(Jx::Input::InputManManager::kControllerCount))
            WPADHostConnect(controller);
    }
    // Half-way through the lead the module takes the connections, so that the
    // first frame's step reads the remotes.
    const u32 settle = std::min(m_StartMs + kLeadMs / 2, nowMs);
    // Without the follow, TakeEvents moves the clock by a single sample, so half the lead is
    // advanced by hand here. Setting m_bEventsTaken makes the Step below update the input module
    // even if no further event is waiting.
    if (!m_bFollow)
    {
        OSAdvanceClock(OSMillisecondsToTicks(kLeadMs / 2));
        m_bEventsTaken = true;
    }
    Step(settle);
    return true;
}

void TableRemotes::Stop()
{
    // A second Stop does nothing, which lets Start call it unconditionally.
    if (m_pInput == nullptr)
        return;
    static_cast<void>(m_pInput->DeInit());
    m_pInput = nullptr;
    OSUseSteppedClock(false);
}

s64 TableRemotes::SampleBefore(u32 ms) const
{
    // Signed 64-bit, since a time before the start gives a negative distance. The result lies two
    // samples before the one for that time, so the event is already due when the clock reaches it.
    const s64 since = static_cast<s64>(ms) - static_cast<s64>(m_StartMs);
    return WPADHostSampleOfMilliseconds(since) - 2;
}

void TableRemotes::TapAccept(s32 seat)
{
    if (m_pInput == nullptr)
        return;
    const s32 controller = m_pInput->GetControllerIndexFromPlayerIndex(seat);
    if (controller < 0 || controller >= static_cast<s32>(Jx::Input::InputManManager::kControllerCount))
        return;
    WPADHostEvent event;
    event.mRemote = static_cast<s8>(controller);
    event.mButtons = WPAD_BUTTON_1;
    if (!m_bFollow)
    {
        // Down for the next sample, which this frame's step takes, and up for
        // the one after, which the next frame's takes.
        const s64 next = WPADHostCurrentSample() + 1;
        event.mKind = WPAD_EV_DOWN;
        WPADHostPostAt(event, next);
        event.mKind = WPAD_EV_UP;
        WPADHostPostAt(event, next + 1);
        // Makes TakeEvents take another sample one frame later. Without it the release could wait
        // in the queue and the button would stay down.
        m_ReleaseAt[controller] = m_NowMs + m_FrameMs;
        m_bPosted = true;
        return;
    }
    event.mKind = WPAD_EV_DOWN;
    WPADHostPostAt(event, SampleBefore(m_NowMs));
    event.mKind = WPAD_EV_UP;
    WPADHostPostAt(event, SampleBefore(m_NowMs + m_FrameMs));
}

bool TableRemotes::TakeEvents(u32 nowMs)
{
    if (!m_bFollow)
    {
        // A sample takes this frame's presses and the releases owed by now.
        bool posted = m_bPosted;
        m_bPosted = false;
        for (u32& release : m_ReleaseAt)
            if (release <= nowMs)
            {
                release = Tenz::kNoWork;
                posted = true;
            }
        // With nothing posted, owed or queued, the clock stands still and the frame costs no
        // sample.
        if (!posted && !WPADHostNextEventTime(nullptr))
            return false;
        OSAdvanceClock(OSMillisecondsToTicks(1000 / kWPADSampleRate));
        return true;
    }
    // The platform clock moves (a round trip to the alarms) only when the
    // remotes have an event due by the frame: until then a poll reads what
    // it would read at the frame.
    if (nowMs <= m_PlatformMs)
        return false;
    // m_PlatformMs moves only together with the clock, so time passed over is made up in one go:
    // if it stands at 1000 and the frames at 1040 and 1080 find nothing due until the second, the
    // clock then advances by 80 ms.
    const OSTime to = OSGetTime() + OSMillisecondsToTicks(nowMs - m_PlatformMs);
    s64 at = 0;
    if (!WPADHostNextEventTime(&at) || at > to)
        return false;
    OSAdvanceClock(OSMillisecondsToTicks(nowMs - m_PlatformMs));
    m_PlatformMs = nowMs;
    return true;
}

void TableRemotes::Step(u32 nowMs)
{
    if (m_pInput == nullptr)
        return;
    m_NowMs = nowMs;
    // TakeEvents stands first so that it runs every time; the other way round, a flag already set
    // would short-circuit it and the clock would not move.
    m_bEventsTaken = TakeEvents(nowMs) || m_bEventsTaken;
    cTime own;
    // The module is updated when events were taken, when its last step changed something, or when
    // its own timed work has come due. Otherwise the update is skipped.
    const bool due = m_bEventsTaken || m_pInput->ChangedLastStep() ||
                     (m_pInput->NextOwnWork(own) && own.ToMs() <= static_cast<s32>(nowMs));
    if (!due)
        return;
    m_bEventsTaken = false;
    static_cast<void>(m_pInput->SimUpdate(cTime::FromMs(nowMs)));
    // The mapping waits until remote 0 is connected, and is tried again on later updates until the
    // input module accepts it.
    if (!m_bMapped && m_pInput->ControllerConnected(0))
    {
        // The seat takes remote 0; a seat that was on it takes the seat's own.
        for (s32 p = 0; p < static_cast<s32>(Jx::Input::InputManManager::kControllerCount); ++p)
            if (p != m_RemoteSeat && m_pInput->GetControllerIndexFromPlayerIndex(p) == 0)
                static_cast<void>(m_pInput->SetPlayerToControllerMapProfileGame(p, m_RemoteSeat));
        m_bMapped = m_pInput->SetPlayerToControllerMap(m_RemoteSeat, 0);
    }
    if (m_pTrace != nullptr && m_pTrace->file != nullptr && m_RemoteSeat >= 0 && m_bMapped)
        TraceTurnedOn();
}

void TableRemotes::TraceTurnedOn() const
{
    const s32 controller = m_pInput->GetControllerIndexFromPlayerIndex(m_RemoteSeat);
    if (controller < 0 || controller >= static_cast<s32>(Jx::Input::InputManManager::kControllerCount))
        return;
    const Jx::Input::ControllerState& state = m_pInput->GetControllerState(static_cast<u32>(controller));
    bool any = false;
    for (u32 slot = 0; slot < Jx::Input::ControllerState::kNumSlots; ++slot)
    {
        // The line's head is written at the first slot that turned on, so a step without a new
        // press leaves no line. Slots 4 and 7 on frame 120 give "120 input remote 0 seat 2 on 4 7"
        // for seat 2.
        if (!state.mChangedOn[slot])
            continue;
        if (!any)
            std::fprintf(m_pTrace->file, "%u input remote %d seat %d on",
                         static_cast<unsigned>(m_pTrace->frame), static_cast<int>(controller),
                         static_cast<int>(m_RemoteSeat));
        std::fprintf(m_pTrace->file, " %u", static_cast<unsigned>(slot));
        any = true;
    }
    if (any)
        std::fputc('\n', m_pTrace->file);
}

u32 TableRemotes::NextWork(u32 nowMs) const
{
    if (m_pInput == nullptr)
        return Tenz::kNoWork;
    bool any = false;
    s64 due = 0;
    // The first time offered is taken as it is, so the initial 0 in due can't pass for a real
    // time.
    const auto earlier = [&](s64 t)
    {
        due = any ? std::min(due, t) : t;
        any = true;
    };
    cTime own;
    if (m_pInput->NextOwnWork(own))
        earlier(own.ToMs());
    for (const u32 release : m_ReleaseAt)
        if (release != Tenz::kNoWork)
            earlier(release);
    s64 at = 0;
    if (WPADHostNextEventTime(&at))
    {
        // Without the follow the next step's sample takes it; with it, the
        // frame at or after the platform time of the event.
        const s64 perMs = OSMillisecondsToTicks(1);
        // Rounds up to whole milliseconds, so the frame chosen is not before the event. If a
        // millisecond were 100 ticks, an event 250 ticks after the start would give (250 + 99) /
        // 100 = 3.
        const s64 ms = (at - m_PlatformStart + perMs - 1) / perMs;
        earlier(m_bFollow ? static_cast<s64>(m_StartMs) + (ms > 0 ? ms : 0) : static_cast<s64>(nowMs));
    }
    if (!any)
        return Tenz::kNoWork;
    // Overdue work is reported as due now, so the answer does not lie in the past.
    if (due <= static_cast<s64>(nowMs))
        return nowMs;
    // A time too large to express is held one below kNoWork, so that real work is not mistaken for
    // none.
    return due >= static_cast<s64>(Tenz::kNoWork) ? Tenz::kNoWork - 1 : static_cast<u32>(due);
}

} // namespace TableSim
