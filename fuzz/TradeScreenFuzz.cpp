// The trade screen driven as a movie could drive it, from arbitrary bytes: the
// classic board's properties, buildings, mortgages, money and cards dealt to
// four players from the first bytes, then a list of operations, each an op
// byte and its arguments: the screen's openings (a trade, a proposal received
// with any record), every call its movie's natives make, with arbitrary
// integers, and the closing of all views. No slot, side, digit or list
// position the movie passes may reach past the screen's tables, and the table
// must stay a table: owners, selections and states within their values,
// digits 0-9, the status one of the four.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ManagerEntity.h"
#include "fuzz/EntityManagerFuzzSupport.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "game/world/ManagerTenuraAccount.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQPropertyTile.h"
#include "tests/game/world/BoardEntities.h"
#include "tests/ui/GameWithoutABoard.h"
#include "ui/ModuleHudTrade.h"
#include "ui/UIScreenManager.h"

namespace
{

using Entities::ModuleHudTrade;

// Small values most of the time, any value now and then.
s32 Argument(FuzzInput& in)
{
    // Bytes below 0xF0 give -4 to 43, each equally often because 240 is 5 times 48. For example,
    // 100 % 48 - 4 is 0. The other 16 byte values take a whole word, so extreme integers turn up
    // as well.
    const u8 b = in.Byte();
    return b < 0xF0 ? static_cast<s32>(b % 48) - 4 : static_cast<s32>(in.Word());
}

// Members are destroyed in reverse order, so the entity manager outlives the game and the
// accounts. Keep manager declared first.
struct World
{
    std::unique_ptr<Entities::ManagerEntity> manager;
    std::unique_ptr<UiTest::GameWithoutABoard> game;
    std::unique_ptr<Entities::ManagerTenuraAccount> accounts;
    cTenuraProfile::ClassicRuleSet rules;

    World() : manager(StartEntityManager())
    {
        game = std::make_unique<UiTest::GameWithoutABoard>();
        accounts = std::make_unique<Entities::ManagerTenuraAccount>();
        if (!game->started)
            std::abort();
        // Needs the running manager. Without the module there is no screen to drive, so a failed
        // placement stops the program instead of letting runs pass with nothing tested.
        BoardEntities::PlaceOne(*manager, "Trade", new Entities::BlueprintModuleHudTrade());
        if (ModuleHudTrade::GetModule() == nullptr)
            std::abort();
    }
    // Asks the singleton on each call instead of keeping a pointer.
    Tenz::cTQCGameState& State() { return *Tenura::GetSingleton()->GetGameState(); }
};

// The board dealt from the bytes.
void Deal(World& world, FuzzInput& in)
{
    // The world survives from run to run, so loading the board and setting the fields below is
    // what separates one input from the next.
    Tenz::cTQCGameState& state = world.State();
    if (!state.Load(Tenz::GetClassicBoard()))
        std::abort();
    // The defaults go in first, because they would otherwise overwrite the rules set from the
    // input below.
    world.rules.SetDefaults(in.Byte() % 6);
    world.rules.mTradeImproved = (in.Byte() & 1) != 0;
    world.rules.mEvenlyBuildHouses = static_cast<eBuildRules>(in.Byte() % 3);
    world.rules.mBailAmount = Argument(in);
    world.rules.mMortgageRate = static_cast<s16>(Argument(in));
    state.m_pRuleSet = &world.rules;
    for (s32 seat = 0; seat < 4; ++seat)
    {
        Tenz::cTQPlayerState& player = *state.GetPlayer(seat);
        // The first byte picks the kind of amount. Below 0xF8 a second byte gives 0 to 10200 in
        // steps of 40; otherwise a whole word is used, so negative and huge balances occur too.
        player.m_Money = in.Byte() < 0xF8 ? in.Byte() * 40 : static_cast<s32>(in.Word());
        player.m_NumGetOutOfJailCards = in.Byte() % 4;
        // Empties the player's count before the squares below add properties to it.
        player.m_NumOwnedProperties = 0;
        player.m_CurrentPlayerStatus = static_cast<ePlayerStatus>(in.Byte() % 4);
    }
    for (s32 square = 0; square < ModuleHudTrade::kNumSquares; ++square)
    {
        cTQPropertyTile* tile = state.GetProperty(state.GetPropertyID(square));
        if (tile == nullptr)
            continue;
        // One byte settles the whole square. 0x9B is 155: 155 % 5 = 0 gives it to seat 0, (155 >>
        // 3) % 8 - 1 makes the condition 2, and the set top bit mortgages it. A remainder of 4
        // leaves the tile as loaded. Squares without a property take no byte.
        const u8 deal = in.Byte();
        if (deal % 5 == 4)
            continue;
        Tenz::cTQPlayerState& owner = *state.GetPlayer(deal % 5);
        // Ownership is recorded twice, on the tile and in the player's list. Set both together,
        // since CheckSent judges a proposal by the tile's owner.
        tile->m_pOwnedPlayer = &owner;
        static_cast<void>(owner.AddProperty(tile));
        // Ranges from -1 to 6 and is independent of the mortgage bit, so a tile can have buildings
        // and a mortgage at once.
        tile->m_PropertyCondition = static_cast<s32>(deal >> 3) % 8 - 1;
        tile->m_Mortgaged = (deal & 0x80) != 0;
    }
}

// Holds after any operation, whatever the screen was doing. The upper bounds are inclusive, so an
// owner may equal NUM_TENURA_TRADERS and is not always a usable side index.
void Check(const ModuleHudTrade& screen)
{
    FUZZ_CHECK(screen.m_CurrentStatus >= ModuleHudTrade::TENURA_TRADE_INACTIVE &&
               screen.m_CurrentStatus <= ModuleHudTrade::TENURA_TRADE_PROPOSAL_RECEIVED);
    for (s32 slot = 0; slot < ModuleHudTrade::kNumSlots; ++slot)
    {
        const ModuleHudTrade::TenuraTradeData& data = screen.Slot(slot);
        FUZZ_CHECK(data.owner >= ModuleHudTrade::TENURA_TRADER_PROPOSER &&
                   data.owner <= ModuleHudTrade::NUM_TENURA_TRADERS);
        FUZZ_CHECK(data.selectedStatus >= ModuleHudTrade::TENURA_TRADE_PROPERTY_NOT_SELECTED &&
                   data.selectedStatus <= ModuleHudTrade::TENURA_TRADE_PROPERTY_UNSELECTABLE);
        FUZZ_CHECK(data.propertyState >= ModuleHudTrade::TENURA_TRADE_PROPERTYSTATE_UNIMPROVED &&
                   data.propertyState <= ModuleHudTrade::TENURA_TRADE_PROPERTYSTATE_MORTGAGED);
    }
    for (const s32 digit : screen.m_CashDigits)
        FUZZ_CHECK(digit >= 0 && digit <= 9);
    FUZZ_CHECK(screen.m_CashEntryOwner >= ModuleHudTrade::TENURA_TRADER_PROPOSER &&
               screen.m_CashEntryOwner <= ModuleHudTrade::NUM_TENURA_TRADERS);
}

// A proposal the screen built names on each side's list only properties that
// side's player holds.
void CheckSent(World& world)
{
    // Reads the record left in the accounts and compares owners by pointer. An id with no tile or
    // no owner fails if either list names it.
    Tenz::cTQCGameState& state = world.State();
    const TenzTradeData& record = world.accounts->mTradeData;
    for (s32 id = 0; id < 32; ++id)
    {
        const cTQPropertyTile* tile = state.GetProperty(id);
        const Tenz::cTQPlayerState* owner = tile != nullptr ? tile->GetOwner() : nullptr;
        if (record.mFromPropertyList.Contains(id))
            FUZZ_CHECK(owner != nullptr && owner == state.GetPlayer(record.mFromPlayerID));
        if (record.mToPropertyList.Contains(id))
            FUZZ_CHECK(owner != nullptr && owner == state.GetPlayer(record.mToPlayerID));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and reused, as starting the managers and the game each time would
    // be slow.
    static World world;
    FuzzInput in(data, size);
    Deal(world, in);
    ModuleHudTrade& screen = *ModuleHudTrade::GetModule();
    // Starts the operations from closed screens on the newly dealt board.
    screen.CloseAllTradeScreens();
    for (int op = 0; op < 96 && in.More(); ++op)
    {
        const u8 code = in.Byte() % 20;
        // Both arguments are read for every operation, even one that ignores them, so changing an
        // op byte seldom shifts the meaning of the bytes after it.
        const s32 a = Argument(in);
        const s32 b = Argument(in);
        switch (code)
        {
        case 0:
            // Set without a range check, so the opening also meets seats that don't exist.
            Mirel::UI::UIScreenManager::m_CurrentPlayerIndex = a;
            screen.StartInitialTrade();
            break;
        case 1:
        {
            TenzTradeData record;
            // The remainder keeps the sign, so player ids run from -4 to 4 and include seats that
            // don't exist.
            record.Initialise(a % 5, b % 5, in.Word(), in.Word(), static_cast<s32>(in.Word()), Argument(in),
                              nullptr, true, false, false);
            // The accounts get their own copy before the screen is called, because record lasts
            // only until the end of this case.
            world.accounts->mTradeDataAsReceived = record;
            screen.TradeProposalReceived(&record);
            break;
        }
        case 2:
            screen.TradingPartnerSelected(a);
            break;
        case 3:
        case 4:
            // Code 3 selects and code 4 deselects. An odd negative b has remainder -1, which is
            // not 0 and so means the receiver.
            screen.AssetSelected(b % 2 == 0 ? ModuleHudTrade::TENURA_TRADER_PROPOSER
                                            : ModuleHudTrade::TENURA_TRADER_RECEIVER,
                                 a, code == 3);
            break;
        case 5:
            screen.AddCashPressed(a);
            break;
        case 6:
            screen.CashValueAdjustedButton(a, b);
            break;
        case 7:
            screen.ResetCash();
            break;
        case 8:
            screen.CashAdded();
            break;
        case 9:
            screen.CashCancelled();
            break;
        case 10:
        {
            // Read before the call, which may change the status. The sent record is checked only
            // if the screen was building a proposal of its own.
            const bool building = screen.m_CurrentStatus == ModuleHudTrade::TENURA_TRADE_INITIALPROPOSAL;
            screen.TradeProposed();
            if (building)
                CheckSent(world);
            break;
        }
        case 11:
            screen.TradeAccepted();
            break;
        case 12:
            screen.TradeRejected();
            break;
        case 13:
            screen.TradeCountered();
            break;
        case 14:
            screen.BackButtonPressed(a);
            break;
        case 15:
            screen.CloseAllTradeScreens();
            break;
        case 16:
            screen.NonTradableAsset();
            break;
        case 17:
            static_cast<void>(ModuleHudTrade::CanPotentiallyTradeWithPlayer(a, b));
            break;
        // Codes 18 and 19 run queries whose answers are dropped; they are called for the
        // sanitizers and for the check that follows.
        default:
            static_cast<void>(screen.ComputeTradeValue(ModuleHudTrade::TENURA_TRADER_PROPOSER));
            static_cast<void>(screen.RecalculateCashAvailable(ModuleHudTrade::TENURA_TRADER_RECEIVER));
            static_cast<void>(screen.TradeButtonShown());
            break;
        }
        // Checking after each operation ties a broken table to the call that broke it.
        Check(screen);
    }
    screen.CloseAllTradeScreens();
    // The state keeps a pointer to world.rules, which is destroyed before the game. Clear it only
    // after the screens have closed, so that closing still has its rules.
    world.State().m_pRuleSet = nullptr;
    return 0;
}
