// The display's turn menu, board view and emoticon menus, the
// property-management screen and two decision timers driven from arbitrary
// bytes, as the movies, the rules engine and the timers' messages could drive
// them: players placed on any square (in jail, bankrupt, with any number of
// cards) and the classic board's properties dealt with any buildings and
// mortgages from the first bytes, then a list of operations with arbitrary
// integers: menu buttons, menus handed out with any debt and auction state,
// overlay openings and closings, map updates, emoticon actions for any player,
// the display's and the deed viewer's deeds of any square, the game summary,
// popups, panels and callouts, the
// auction screen's announcements of any bidder, amount and direction, the
// management screen's edits of any square and option, show and hide
// messages of any request type and player, and game time passing. No player,
// position, emoticon or square may reach past the screens' tables: highlights
// stay 0-4 or closed, token counters below the tokens at their position, the
// planned levels between none and the hotel, a timer's countdown within
// its length, and the deed viewer shows a square of the board or none.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ManagerEntity.h"
#include "foundation/loop/Clocks.h"
#include "fuzz/EntityManagerFuzzSupport.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/TQPropertyTile.h"
#include "tests/game/world/BoardEntities.h"
#include "tests/ui/GameWithoutABoard.h"
#include "ui/ModuleAuction.h"
#include "ui/ModuleDecisionTimer.h"
#include "ui/ModuleGameSummary.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudDeeds.h"
#include "ui/ModuleHudTrade.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/UIScreenManager.h"

namespace
{

using Entities::ModuleDecisionTimer;
using Entities::ModuleHud;

// Small values most of the time, any value now and then.
s32 Argument(FuzzInput& in)
{
    const u8 b = in.Byte();
    return b < 0xF0 ? static_cast<s32>(b % 48) - 4 : static_cast<s32>(in.Word());
}

// An amount of money: a multiple of unit, or any value now and then.
s32 Money(FuzzInput& in, s32 unit)
{
    const s64 amount = static_cast<s64>(Argument(in)) * unit;
    return static_cast<s32>(std::clamp<s64>(amount, INT32_MIN, INT32_MAX));
}

struct World
{
    std::unique_ptr<Entities::ManagerEntity> manager;
    std::unique_ptr<UiTest::GameWithoutABoard> game;
    Entities::ManagerTenuraKyv kyv;
    cTenuraProfile::ClassicRuleSet rules;
    Tenz::cTQCPlayerClient client;
    ModuleDecisionTimer* timers[2] = {};
    u32 hud = Entities::kNoEntity;

    World() : manager(StartEntityManager())
    {
        game = std::make_unique<UiTest::GameWithoutABoard>();
        if (!game->started)
            std::abort();
        BoardEntities::PlaceOne(*manager, "Trade", new Entities::BlueprintModuleHudTrade());
        BoardEntities::PlaceOne(*manager, "Manage", new Entities::BlueprintModulePropertyManagement());
        BoardEntities::PlaceOne(*manager, "Deeds", new Entities::BlueprintModuleHudDeeds());
        BoardEntities::PlaceOne(*manager, "Summary", new Entities::BlueprintModuleGameSummary());
        if (Entities::ModuleHudDeeds::GetModule() == nullptr ||
            Entities::ModuleGameSummary::GetModule() == nullptr)
            std::abort();
        if (Entities::ModulePropertyManagement::GetModule() == nullptr)
            std::abort();
        Tenura::GetSingleton()->SetUiMultiplayerMode(Script::MultiplayerMode::ONLINE);
        const u32 kinds[2] = {TenuraTransactionType::DUMMYTRANSACTION_DISMISS_HUD,
                              TenuraTransactionType::BUY_PROPERTY};
        for (int i = 0; i < 2; ++i)
        {
            auto* blueprint = new Entities::BlueprintModuleDecisionTimer();
            blueprint->m_InitialActivated = true;
            blueprint->m_TransactionNeedingInput = kinds[i];
            blueprint->m_TimeToDecision = i == 0 ? 3.0f : 1.5f;
            blueprint->m_DefaultButtonPressed = i == 0 ? Entities::ButtonPress::BUTTONPRESS_INVALID
                                                       : Entities::ButtonPress::BUTTONPRESS_ACCEPT;
            const u32 id = BoardEntities::PlaceOne(*manager, i == 0 ? "MenuTimer" : "BuyTimer", blueprint);
            Entities::Entity* entity = manager->FindEntity(id);
            if (entity == nullptr || entity->GetModuleVectorRef().empty())
                std::abort();
            timers[i] = static_cast<ModuleDecisionTimer*>(entity->GetModuleVectorRef().front());
        }
    }
    Tenz::cTQCGameState& State() { return *Tenura::GetSingleton()->GetGameState(); }
    // A display of its own for every input.
    ModuleHud& NewHud()
    {
        if (hud != Entities::kNoEntity)
            static_cast<void>(manager->DeleteEntity(hud, false, false));
        hud = BoardEntities::PlaceOne(*manager, "Hud", new Entities::BlueprintModuleHud());
        if (ModuleHud::GetModule() == nullptr)
            std::abort();
        return *ModuleHud::GetModule();
    }
};

// The players placed from the bytes.
void Deal(World& world, FuzzInput& in)
{
    Tenz::cTQCGameState& state = world.State();
    if (!UiTest::DealClassicBoard(state, world.rules))
        std::abort();
    for (s32 seat = 0; seat < 4; ++seat)
    {
        Tenz::cTQPlayerState& player = *state.GetPlayer(seat);
        player.m_Money = Money(in, 50);
        player.m_NumGetOutOfJailCards = Argument(in);
        player.m_CurrentPlayerStatus = static_cast<ePlayerStatus>(in.Byte() % 4);
        player.m_bInJail = (in.Byte() & 1) != 0;
        player.SetCurrentTile(state.GetTile(Argument(in)));
        player.m_NumOwnedProperties = 0;
    }
    world.rules.mEvenlyBuildHouses = static_cast<eBuildRules>(in.Byte() % 3);
    world.rules.mTotalNumHouses = in.Byte() % 40;
    world.rules.mTotalNumHotels = in.Byte() % 14;
    world.rules.mSellHouseRate = static_cast<u16>(Argument(in));
    world.rules.mMortgageRate = static_cast<s16>(Argument(in));
    for (s32 square = 0; square < 40; ++square)
    {
        cTQPropertyTile* tile = state.GetProperty(state.GetPropertyID(square));
        const u8 deal = in.Byte();
        if (tile == nullptr || deal % 3 == 2)
            continue;
        Tenz::cTQPlayerState& owner = *state.GetPlayer(deal % 3);
        tile->m_pOwnedPlayer = &owner;
        static_cast<void>(owner.AddProperty(tile));
        tile->m_PropertyCondition = static_cast<s32>(deal >> 2) % 8 - 1;
        tile->m_Mortgaged = (deal & 0x80) != 0;
    }
}

void Check(const World& world, const ModuleHud& hud)
{
    for (u32 player = 0; player < ModuleHud::kNumPlayers; ++player)
    {
        const u32 selection = hud.m_PlayerEmotionSelection[player];
        FUZZ_CHECK(selection < ModuleHud::kNumPickableEmoticons ||
                   selection == ModuleHud::kEmoticonMenuClosed);
        FUZZ_CHECK(hud.m_PlayerEmotion[player] < ModuleHud::kNumPickableEmoticons);
    }
    for (const u32 counter : hud.m_ActiveTokenCounter)
        FUZZ_CHECK(counter < ModuleHud::kNumPlayers);
    for (s32 square = 0; square < Entities::ModulePropertyManagement::kNumSquares; ++square)
    {
        const auto& record = Entities::ModulePropertyManagement::GetModule()->Record(square);
        FUZZ_CHECK(record.numHousesDesired >= (record.isOwned ? 0 : -1));
        FUZZ_CHECK(record.numHousesDesired <= Entities::ModulePropertyManagement::kHotelSlot);
        FUZZ_CHECK(record.mortgageStateDesired ==
                       Entities::ModulePropertyManagement::TENURA_MORTGAGESTATE_MORTGAGED ||
                   record.mortgageStateDesired ==
                       Entities::ModulePropertyManagement::TENURA_MORTGAGESTATE_UNMORTGAGED);
    }
    for (const ModuleDecisionTimer* timer : world.timers)
    {
        FUZZ_CHECK(timer->GetTimeLeft() <= static_cast<s32>(timer->m_TimeToDecision) + 5);
        FUZZ_CHECK(!timer->m_IsActive || timer->GetTimeLeft() >= 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    FuzzInput in(data, size);
    Deal(world, in);
    ModuleHud& hud = world.NewHud();
    Entities::ModuleAuction::CloseAuctionScreen();
    Entities::ModuleAuction::GetSingleton()->SetGameState(&world.State());
    hud.m_IsActive = (in.Byte() & 1) != 0;
    hud.m_PlayersHidden = false;
    Entities::ModuleHudTrade::GetModule()->CloseAllTradeScreens();
    Entities::ModulePropertyManagement& manage = *Entities::ModulePropertyManagement::GetModule();
    manage.ExitScreen();
    for (int op = 0; op < 96 && in.More(); ++op)
    {
        const u8 code = in.Byte() % 17;
        const s32 a = Argument(in);
        const s32 b = Argument(in);
        const s32 amount = Money(in, 25);
        switch (code)
        {
        case 0:
            static_cast<void>(hud.HudAccountButtonPressed(a));
            break;
        case 1:
            world.kyv.RegisterTQCPlayerClient((a & 1) != 0 ? &world.client : nullptr);
            hud.SetHudMenuButtons(amount, static_cast<Tenz::eTQAuctionButton>(b % 3));
            break;
        case 2:
            hud.ActivateOverlay();
            break;
        case 3:
            hud.DeactivateOverlay();
            break;
        case 4:
            hud.UpdateOverlay();
            break;
        case 5:
            hud.PerformEmoticonAction(static_cast<u32>(a),
                                      static_cast<ModuleHud::TenuraHudEmoticonAction>(b));
            break;
        case 6:
        {
            Jx::Input::ControllerState state;
            u32 bits = static_cast<u32>(b);
            for (const u32 slot : {ModuleHud::kInputEmoticonSelect, ModuleHud::kInputEmoticonNext})
            {
                state.mState[slot] = (bits & 1) != 0 ? 1.0f : 0.0f;
                state.mChangedOn[slot] = (bits & 2) != 0;
                bits >>= 2;
            }
            const ModuleHud::TenuraHudEmoticonAction action =
                hud.ReadEmoticonInput(static_cast<u32>(a), state, KESTRA::Clocks::GetActiveGameClock());
            FUZZ_CHECK(action >= ModuleHud::TENURA_HUD_EMOTICON_ACTION_LEFT &&
                       action <= ModuleHud::TENURA_HUD_EMOTICON_ACTION_NONE);
            hud.PerformEmoticonAction(static_cast<u32>(a), action);
            break;
        }
        case 7:
            hud.SelectEmoticonMenuSelection(static_cast<u32>(a), static_cast<u32>(b) % 5);
            hud.ForceEmoticonSelected(static_cast<u32>(b), static_cast<u32>(a));
            break;
        case 8:
            Entities::BroadcastShowDecisionTimer(static_cast<u32>(a), b,
                                                 (a & 1) != 0 ? &world.client : nullptr);
            break;
        case 9:
            Entities::BroadcastHideDecisionTimer(static_cast<u32>(a), b);
            break;
        case 10:
        {
            // Game time passes and the world steps.
            cTime& clock = KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline];
            clock = cTime(static_cast<u32>(clock.m_Ticks) + static_cast<u32>(a & 0xFFFF) * 4);
            world.manager->SimUpdate(clock);
            break;
        }
        case 11:
            // The display's own screens: deeds, popups, panels and callouts.
            switch (static_cast<u32>(b) % 5)
            {
            case 0:
            {
                static_cast<void>(hud.ShowLandingPlayerDeed(a));
                // The deed viewer's card of the square, or none.
                Entities::ModuleHudDeeds& deeds = *Entities::ModuleHudDeeds::GetModule();
                if ((amount & 3) == 3)
                    deeds.HideHudDeed();
                else
                    deeds.ShowHudDeed(static_cast<u32>(a), (amount & 1) != 0);
                FUZZ_CHECK(deeds.isUp == (deeds.m_CurrentTileId != Entities::ModuleHudDeeds::kNoTile));
                FUZZ_CHECK(!deeds.isUp || deeds.m_CurrentTileId < 40);
                // The summary of the dealt game, and its statistics of any
                // player and metric.
                Entities::ModuleGameSummary& summary = *Entities::ModuleGameSummary::GetModule();
                if ((amount & 4) != 0)
                    summary.InitialSetup();
                std::u16string text;
                static_cast<void>(summary.CreateMetricString(static_cast<u32>(a), static_cast<u32>(b), text));
                FUZZ_CHECK(summary.m_NumRowsToDisplay <= Entities::ModuleGameSummary::kMaxRows);
                for (const u32 place : summary.winnerArray)
                    FUZZ_CHECK(place < Entities::ModuleGameSummary::kMaxPlayers ||
                               place == Entities::ModuleGameSummary::kNoPlayer);
                break;
            }
            case 1:
                hud.ShowMessagePopup((a & 1) != 0 ? "T_Popup" : nullptr, static_cast<u32>(a));
                break;
            case 2:
                hud.MessagePopupFinished();
                break;
            case 3:
                hud.UpdateHud(static_cast<u32>(a), static_cast<u32>(amount), static_cast<u32>(b),
                              (a & 2) != 0 ? "T_Player1" : nullptr, (a & 4) != 0, static_cast<u32>(b) % 101);
                break;
            default:
                hud.ShowCalloutPopup(static_cast<u32>(a) % 6, "T_A", nullptr, "T_C");
                break;
            }
            break;
        case 12:
            Mirel::UI::UIScreenManager::m_CurrentPlayerIndex = a;
            manage.StartPropertyManagementScreen();
            break;
        case 13:
            manage.UpdateSelectedProperty(a, b);
            manage.SetPropertySelected(b);
            break;
        case 14:
            if ((a & 1) != 0)
                manage.EnterButtonPressed();
            else
                manage.ExitScreen();
            break;
        case 15:
        {
            // The auction screen under any announcement of the rules engine
            // and the movie's reports.
            Entities::ModuleAuction& auction = *Entities::ModuleAuction::GetSingleton();
            switch (static_cast<u32>(b) % 6)
            {
            case 0:
                auction.StartAuction(static_cast<u32>(a) % 6, static_cast<u32>(amount) % 5,
                                     static_cast<u32>(Argument(in)), (a & 1) != 0);
                break;
            case 1:
                auction.NewBid(static_cast<u32>(a), static_cast<u32>(amount), static_cast<u32>(Argument(in)));
                break;
            case 2:
                auction.UpdateTimer(static_cast<u32>(a));
                break;
            case 3:
                auction.WinningBid(static_cast<u32>(a), static_cast<u32>(amount));
                break;
            case 4:
                auction.InitAuctionScreen();
                break;
            default:
                auction.PauseAudio((a & 1) != 0);
                auction.Update(KESTRA::Clocks::GetActiveGameClockMs() + static_cast<u32>(a & 0xFFFF));
                break;
            }
            FUZZ_CHECK(auction.m_WinnerIndex < static_cast<s32>(auction.m_NumPlayers));
            FUZZ_CHECK(auction.m_NumPlayers <= Entities::ModuleAuction::kMaxBidders);
            FUZZ_CHECK(auction.ConvertCashToPercentile(static_cast<u32>(amount)) <= 250);
            break;
        }
        default:
            if (world.client.PtrReturnAvailableInput != nullptr)
                static_cast<void>(world.client.PtrReturnAvailableInput(world.client.m_DecisionTimerPtr));
            break;
        }
        Check(world, hud);
    }
    return 0;
}
