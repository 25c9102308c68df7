// The board a game plays, read from the board entities of an entity manager:
// every tile module (kind tile), every card module (kind card) and every AI
// personality module (kind AI personality), in the order of the manager's kind
// caches, each blueprint copied into the rules engine's records. The copies
// (texts and colour-group lists included) belong to this object and live until
// the next Load or Clear, so entities unloaded during play leave nothing the
// rules still read. Values the rules cannot take are the rules' to refuse
// (Tenz::cTQGameState::Load says why); an effect or illustration kind outside
// its list is held to NONE with one "entities" trace line. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "rules/state/TQBoardData.h"

namespace Entities
{

class ManagerEntity;

class BoardWorldData final : public Tenz::iTQBoardData
{
public:
    // Copies the manager's board modules; false (and nothing kept) when it has
    // no tile module at all.
    bool Load(const ManagerEntity& manager);
    void Clear();

    [[nodiscard]] u32 GetTileCount() const override { return static_cast<u32>(m_Tiles.size()); }
    [[nodiscard]] const Tenz::sTQTileData& GetTile(u32 index) const override { return m_Tiles[index]; }
    [[nodiscard]] u32 GetCardCount() const override { return static_cast<u32>(m_Cards.size()); }
    [[nodiscard]] const Tenz::sTQCardData& GetCard(u32 index) const override { return m_Cards[index]; }
    [[nodiscard]] u32 GetPersonalityCount() const override
    {
        return static_cast<u32>(m_Personalities.size());
    }
    [[nodiscard]] const Tenz::sTQPersonalityData& GetPersonality(u32 index) const override
    {
        return m_Personalities[index];
    }

private:
    std::vector<Tenz::sTQTileData> m_Tiles;
    std::vector<Tenz::sTQCardData> m_Cards;
    std::vector<Tenz::sTQPersonalityData> m_Personalities;
    // The texts and colour-group lists the records point into.
    std::vector<std::string> m_Texts;
    std::vector<std::vector<AIPersonalityLoveHatePropGroup>> m_Groups;
};

} // namespace Entities
