// The board game's data entities, walked by kind: the forty squares' tile
// modules, the cards' card modules and the computer personalities' modules.
//
// This is the board the rules engine reads (Tenz::iTQBoardData) when it builds
// its squares, fills its decks and chooses personalities. Each module refers to
// its blueprint, which holds the data; a look-up refers to module arrays it does
// not own, and its order is the walk order. GetClassicWorldData gives the data
// of the classic board; any other source of the same modules (blueprints from
// the disc, a test's own board) can be presented through a WorldData of its
// own. Read-only; main thread only.
#pragma once

#include <span>

#include "rules/board/BlueprintModuleAIPersonality.h"
#include "rules/board/BlueprintModuleCard.h"
#include "rules/board/BlueprintModuleTile.h"
#include "rules/state/TQBoardData.h"

namespace Entities
{

// The module of one data entity: a reference to its blueprint.
template <class Blueprint> class DataModule
{
public:
    constexpr explicit DataModule(const Blueprint& blueprint) : m_pBlueprint(&blueprint) {}

    [[nodiscard]] const Blueprint& GetBlueprint() const { return *m_pBlueprint; }

private:
    const Blueprint* m_pBlueprint;
};

class ModuleTile final : public DataModule<BlueprintModuleTile>
{
    using DataModule::DataModule;
};

class ModuleCard final : public DataModule<BlueprintModuleCard>
{
    using DataModule::DataModule;
};

class ModuleAIPersonality final : public DataModule<BlueprintModuleAIPersonality>
{
    using DataModule::DataModule;
};

class WorldData final : public Tenz::iTQBoardData
{
public:
    constexpr WorldData() = default;
    constexpr WorldData(std::span<const ModuleTile> tiles, std::span<const ModuleCard> cards,
                        std::span<const ModuleAIPersonality> personalities)
        : m_Tiles(tiles), m_Cards(cards), m_Personalities(personalities)
    {
    }

    // Every square's tile module (kind tile), every card module (kind card) and
    // every personality module (kind AI personality), in walk order.
    [[nodiscard]] std::span<const ModuleTile> GetTileModules() const { return m_Tiles; }
    [[nodiscard]] std::span<const ModuleCard> GetCardModules() const { return m_Cards; }
    [[nodiscard]] std::span<const ModuleAIPersonality> GetPersonalityModules() const
    {
        return m_Personalities;
    }

    [[nodiscard]] u32 GetTileCount() const override { return static_cast<u32>(m_Tiles.size()); }
    [[nodiscard]] const Tenz::sTQTileData& GetTile(u32 index) const override
    {
        return m_Tiles[index].GetBlueprint();
    }
    [[nodiscard]] u32 GetCardCount() const override { return static_cast<u32>(m_Cards.size()); }
    [[nodiscard]] const Tenz::sTQCardData& GetCard(u32 index) const override
    {
        return m_Cards[index].GetBlueprint();
    }
    [[nodiscard]] u32 GetPersonalityCount() const override
    {
        return static_cast<u32>(m_Personalities.size());
    }
    [[nodiscard]] const Tenz::sTQPersonalityData& GetPersonality(u32 index) const override
    {
        return m_Personalities[index].GetBlueprint();
    }

private:
    std::span<const ModuleTile> m_Tiles;
    std::span<const ModuleCard> m_Cards;
    std::span<const ModuleAIPersonality> m_Personalities;
};

// The classic board: forty squares, sixteen cards in each deck, and the
// personalities (two with the special names "T_AIPER_HUMANPLAYER" and
// "T_AIPER_RANDOM", four ordinary ones), every personality with the blueprint's
// default tuning.
[[nodiscard]] const WorldData& GetClassicWorldData();

} // namespace Entities
