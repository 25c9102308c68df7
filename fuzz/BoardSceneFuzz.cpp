// The board scene's tiles, tokens and tags from arbitrary bytes: tile data
// with any square index, type and property type; sequences of (square,
// owner, building level, lock level, mortgage) changes, purchases, the bank
// taking squares back, tokens put on squares and moved, the scene events of
// purchases, completed groups, buildings and Tolvane Chest cards of any type
// drawn on any square, and the go-to-jail animation, each followed by a few
// frames of the board. Loops stay bounded and no index leaves its array
// (under the sanitizers).
#include <cstddef>
#include <cstdint>

#include "foundation/loop/Clocks.h"
#include "fuzz/FuzzInput.h"
#include "game/GotoJainAnim.h"
#include "game/TQAction.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameScene.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneEvents.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCCardDeck.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQPropertyTile.h"

using namespace Tenz;

namespace
{
struct Game
{
    cTQCGameState state;
    cTenuraProfile::ClassicRuleSet rules;
    cTenuraProfile::LoadData setup;
    bool ready = false;
    Game()
    {
        for (RandomNumber& channel : g_RandomNumberChannelManager.m_Channels)
            channel.SetSeed(1);
        rules.SetDefaults(0);
        ready = state.Load(GetClassicBoard()) && state.Initialise(setup, &rules);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    Game game;
    if (!game.ready)
        return 0;
    static cTQBoardFixture entities;
    entities.Reset();
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    board.SetEntities(&entities);
    board.SetClassicBoard(in.Byte() & 1);
    entities.PlaceOnBoard(board, &game.state);
    // A few tiles with data of any shape.
    sTQTileData odd[4];
    for (sTQTileData& d : odd)
    {
        d.m_TQTileIndex = static_cast<s32>(in.Word());
        d.m_TQTileType = static_cast<TQTileTypes::TQTileTypes>(static_cast<s8>(in.Byte()));
        d.m_TQTilePropertyTypes =
            static_cast<TQTilePropertyTypes::TQTilePropertyTypes>(static_cast<s8>(in.Byte()));
        board.AddTile(&entities.GetTile(in.Byte() % cTQBoardFixture::kNumTiles), &d);
    }
    board.SetSimulator(nullptr, &game.state);
    board.StartGame();
    cTQGameSceneManager& manager = cTQGameSceneManager::m_Manager;
    manager.Init(nullptr, &game.state);
    cTQCard card;
    cTQTile offBoard;
    GotoJainAnim jail;
    cTQGameScenePropertyTags tags;
    u32 now = 0;
    for (u32 op = 0; op < 256 && in.More(); ++op)
    {
        const s32 square = static_cast<s8>(in.Byte());
        const s32 owner = static_cast<s32>(in.Byte() % 6) - 1;
        const s32 level = static_cast<s8>(in.Byte());
        const s32 lock = in.Byte();
        const bool mortgage = (in.Byte() & 1) != 0;
        cTQPlayerState* player = game.state.GetPlayer(owner);
        cTQTile* tile = square >= 0 && square < 40 ? game.state.GetTile(square) : nullptr;
        if (tile == nullptr)
        {
            offBoard.m_TileID = static_cast<u32>(square);
            tile = &offBoard;
        }
        switch (in.Byte() % 11)
        {
        case 0:
        {
            if (tile->GetType() == eTT_Property && tile != &offBoard)
            {
                auto* property = static_cast<cTQPropertyTile*>(tile);
                // The hotel level has no setter of its own: it is written
                // before the building level's setter, whose change of the
                // holdings count tells the board's kept tile answers that
                // both moved.
                property->m_LockLevel = lock;
                property->SetLevel(level);
                property->SetMortgaged(mortgage);
            }
            break;
        }
        case 1:
            tags.PurchaseProperty(square, owner);
            break;
        case 2:
            tags.RemoveTagBanker(square);
            break;
        case 3:
            if (player != nullptr)
                board.ActivateToken(player->GetTokenID(), square);
            break;
        case 4:
            if (player != nullptr)
                if (cTQGameSceneToken* token = board.GetToken(player->GetTokenID()))
                    token->Move(static_cast<u32>(square), mortgage);
            break;
        case 5:
            if (cTQGameSceneTile* sceneTile = board.GetTile(square))
                (mortgage ? sceneTile->TurnRimOn() : sceneTile->TurnRimOff());
            break;
        case 6:
            board.PutPlayerInJail(player);
            break;
        case 7:
        {
            static constexpr eTQEvent kEvents[] = {eTQE_PropertyTransferred, eTQE_TenuraDestroyed,
                                                   eTQE_TenuraFormed, eTQE_HouseOrHotelBuilt, eTQE_MoveToken};
            manager.TriggerEvent(kEvents[static_cast<u32>(lock) % 5], player, tile, mortgage, mortgage);
            break;
        }
        case 8:
            card.m_CardType = static_cast<CardType::CardType>(lock % 20);
            game.state.m_pActiveCard = &card;
            manager.TriggerEvent(eTQE_TolvaneChest, player, tile, false, false);
            break;
        case 9:
            jail.Start(static_cast<u32>(owner));
            break;
        default:
            static_cast<void>(jail.Update(static_cast<u32>(owner)));
            break;
        }
        // Up to 16 frames, sometimes minutes apart.
        const u32 frames = 1 + in.Byte() % 16;
        const u32 gap = (mortgage && level < 0) ? 60000 : 40;
        for (u32 f = 0; f < frames; ++f, now += gap)
        {
            KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime::FromMs(now);
            board.Step(cTime::FromMs(now));
            static_cast<void>(jail.Update(0));
        }
        cMatrix view;
        view.BuildIdentity();
        for (s32 s = 0; s < 40; ++s)
            static_cast<void>(board.GetTile(s)->Render(view));
    }
    gTQActionManager.CancelCurrentAction();
    manager.Deinit();
    jail.Remove();
    game.state.m_pActiveCard = nullptr;
    board.FinishGame();
    board.SetEntities(nullptr);
    for (s32 p = 0; p < 4; ++p)
        board.SetToken(p, -1, 0xFFFFFFFF);
    return 0;
}
