// The board scene's tiles, tokens and tags from arbitrary bytes: tile data
// with any square index, type and property type; sequences of (square,
// owner, building level, lock level, mortgage) changes, purchases, the bank
// taking squares back, tokens put on squares and moved, each followed by a
// few frames of the board. Loops stay bounded and no index leaves its array
// (under the sanitizers).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameScene.h"
#include "game/TQGameSceneBoard.h"
#include "rules/state/RandomNumberChannelManager.h"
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
        switch (in.Byte() % 7)
        {
        case 0:
        {
            cTQTile* tile = square >= 0 && square < 40 ? game.state.GetTile(square) : nullptr;
            if (tile != nullptr && tile->GetType() == eTT_Property)
            {
                auto* property = static_cast<cTQPropertyTile*>(tile);
                property->m_PropertyCondition = level;
                property->m_LockLevel = lock;
                property->m_Mortgaged = mortgage;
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
            if (cTQGameSceneTile* tile = board.GetTile(square))
                (mortgage ? tile->TurnRimOn() : tile->TurnRimOff());
            break;
        default:
            board.PutPlayerInJail(player);
            break;
        }
        const u32 frames = 1 + in.Byte() % 4;
        for (u32 f = 0; f < frames; ++f, now += 40)
            board.Step(cTime::FromMs(now));
        cMatrix view;
        view.BuildIdentity();
        for (s32 s = 0; s < 40; ++s)
            static_cast<void>(board.GetTile(s)->Render(view));
    }
    board.FinishGame();
    board.SetEntities(nullptr);
    for (s32 p = 0; p < 4; ++p)
        board.SetToken(p, -1, 0xFFFFFFFF);
    return 0;
}
