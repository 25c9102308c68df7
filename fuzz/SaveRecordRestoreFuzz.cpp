// A saved board game from arbitrary bytes, resumed into a fresh game on the
// classic board. The first input byte picks the seat count (1 to 4); the rest
// is laid over a cleared record's stored form (a short input keeps the cleared
// record's tail), so that the fields themselves are reached. A record the
// reader takes and whose rules restore must go into a game that fits it or be
// refused whole; a game it goes into must save a record that reads again, with
// each player's square, status and properties as restored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "fuzz/FuzzCheck.h"
#include "rules/state/TQBoardSaveData.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQPropertyTile.h"

namespace
{

using Record = Tenz::cTQBoardSaveData;

std::vector<u8> Stored(const Record& record)
{
    Bytes::ByteWriter out;
    FUZZ_CHECK(record.Serialise(out));
    FUZZ_CHECK(out.buffer().size() == Record::kStoredSize);
    return out.buffer();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Record cleared;
    cleared.ClearTurn();
    std::vector<u8> bytes = Stored(cleared);
    std::memcpy(bytes.data(), data + 1, std::min<size_t>(size - 1, bytes.size()));
    Record record;
    Bytes::ByteReader reader(bytes);
    if (!record.Deserialise(reader))
        return 0;
    cTenuraProfile::ClassicRuleSet rules;
    rules.SetDefaults(0);
    if (!record.RestoreCurrentRuleSet(rules))
        return 0;

    auto game = std::make_unique<Tenz::cTQCGameState>();
    game->m_uiNumPlayers = 1u + (data[0] & 3u);
    FUZZ_CHECK(game->Load(Tenz::GetClassicBoard()));
    cTenuraProfile::LoadData setup;
    const bool fits =
        record.FitsGame(game->m_uiNumPlayers, &game->m_SkellanCards, &game->m_TolvaneChestCards);
    const bool taken = game->Initialise(setup, &record, &rules, true);
    FUZZ_CHECK(taken == fits);
    if (!taken)
        return 0;
    for (s32 i = 0; i < static_cast<s32>(game->m_uiNumPlayers); ++i)
    {
        const Tenz::cTQPlayerState* player = game->GetPlayer(i);
        FUZZ_CHECK(player != nullptr);
        (void)player->GetTotalWorth();
        (void)player->CalcMoneyFromAssets();
    }
    Record again;
    game->SaveGame(&again);
    again.m_GameTime = record.m_GameTime;
    const std::vector<u8> resaved = Stored(again);
    Record back;
    Bytes::ByteReader resavedReader(resaved);
    FUZZ_CHECK(back.Deserialise(resavedReader));
    for (u32 i = 0; i < Record::kNumPlayers; ++i)
    {
        FUZZ_CHECK(back.m_pPlayers[i].m_CurrentTileIdx == record.m_pPlayers[i].m_CurrentTileIdx);
        FUZZ_CHECK(back.m_pPlayers[i].m_BoardStatus == record.m_pPlayers[i].m_BoardStatus);
    }
    for (u32 i = 0; i < Record::kNumProperties; ++i)
        FUZZ_CHECK(back.m_pPropertyTiles[i].m_PlayerOwnerIdx == record.m_pPropertyTiles[i].m_PlayerOwnerIdx);
    return 0;
}
