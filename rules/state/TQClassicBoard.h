// A board as plain records: every square's data, every card and every computer
// personality, each in walk order, behind the rules engine's board interface.
// The records belong to whoever gives the spans and must outlive the games that
// read them. GetClassicBoard is the classic board: forty squares, sixteen cards
// in each deck, and six personalities (two with the special names
// "T_AIPER_HUMANPLAYER" and "T_AIPER_RANDOM", four ordinary ones), each with the
// default tuning. Read-only; main thread only.
#pragma once

#include <span>

#include "rules/state/TQBoardData.h"

namespace Tenz
{

class cTQBoardRecords final : public iTQBoardData
{
public:
    constexpr cTQBoardRecords() = default;
    constexpr cTQBoardRecords(std::span<const sTQTileData> tiles, std::span<const sTQCardData> cards,
                              std::span<const sTQPersonalityData> personalities)
        : m_Tiles(tiles), m_Cards(cards), m_Personalities(personalities)
    {
    }

    [[nodiscard]] std::span<const sTQTileData> GetTiles() const { return m_Tiles; }
    [[nodiscard]] std::span<const sTQCardData> GetCards() const { return m_Cards; }
    [[nodiscard]] std::span<const sTQPersonalityData> GetPersonalities() const { return m_Personalities; }

    [[nodiscard]] u32 GetTileCount() const override { return static_cast<u32>(m_Tiles.size()); }
    [[nodiscard]] const sTQTileData& GetTile(u32 index) const override { return m_Tiles[index]; }
    [[nodiscard]] u32 GetCardCount() const override { return static_cast<u32>(m_Cards.size()); }
    [[nodiscard]] const sTQCardData& GetCard(u32 index) const override { return m_Cards[index]; }
    [[nodiscard]] u32 GetPersonalityCount() const override
    {
        return static_cast<u32>(m_Personalities.size());
    }
    [[nodiscard]] const sTQPersonalityData& GetPersonality(u32 index) const override
    {
        return m_Personalities[index];
    }

private:
    std::span<const sTQTileData> m_Tiles;
    std::span<const sTQCardData> m_Cards;
    std::span<const sTQPersonalityData> m_Personalities;
};

[[nodiscard]] const cTQBoardRecords& GetClassicBoard();

} // namespace Tenz
