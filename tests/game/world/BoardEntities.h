// Test writer of a board as entities: every square, card and personality of a
// board's records becomes an entity with one board module of the registered
// type, its blueprint filled from the record. An entity's id is its name's
// hash and the kind caches keep ascending ids, so the names' hashes ascend
// with the record (BoardFiles::OrderedName): the board walk sees the records
// in their order. With improvers, each property square's entity carries a
// tile improver of its property (properties numbered in board order) too.
// Free of the
// test framework, so the board benchmark builds its scene with it too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entities/Blueprint.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/ElfHash.h"
#include "game/world/Modules/Shared/ModuleAIPersonality.h"
#include "game/world/Modules/Shared/ModuleCard.h"
#include "game/world/Modules/Shared/ModuleTile.h"
#include "game/world/Modules/Shared/ModuleTileImprover.h"
#include "rules/state/TQBoardData.h"
#include "tests/game/world/BoardFiles.h"

namespace BoardEntities
{

using namespace Entities;

template <typename T> T* Make(const char* type)
{
    const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash(type));
    return info != nullptr ? static_cast<T*>(info->GetConstructor()()) : nullptr;
}

inline u32 PlaceOne(ManagerEntity& manager, const std::string& name,
                    std::vector<BlueprintModuleBase*> modules)
{
    auto blueprint = std::make_unique<Blueprint>(SmallString("Print" + name));
    for (BlueprintModuleBase* module : modules)
        blueprint->AddBlueprintModule(module);
    const std::string print = "Print" + name;
    manager.GetBlueprintManager()->AddBlueprint(std::move(blueprint));
    cMatrix matrix;
    matrix.BuildIdentity();
    const SmallString entityName{name};
    return manager.CreateEntity(print.c_str(), &matrix, &entityName, true, true, false);
}

inline u32 PlaceOne(ManagerEntity& manager, const std::string& name, BlueprintModuleBase* module)
{
    return PlaceOne(manager, name, std::vector<BlueprintModuleBase*>{module});
}

inline void FillTile(BlueprintModuleTile& b, const Tenz::sTQTileData& t)
{
    b.m_TQTileIndex = t.m_TQTileIndex;
    b.m_TQTileType = t.m_TQTileType;
    b.m_TQTilePropertyTypes = t.m_TQTilePropertyTypes;
    b.m_TQTileValue = t.m_TQTileValue;
    b.m_TQTileGroup = t.m_TQTileGroup;
    b.m_TQTileAlternateExit = t.m_TQTileAlternateExit;
    b.m_TQTileDisplayName = t.m_TQTileDisplayName;
    b.m_TQTileMortgageValue = t.m_TQTileMortgageValue;
    b.m_TQTileRentNoHouse = t.m_TQTileRentNoHouse;
    b.m_TQTileRent1House = t.m_TQTileRent1House;
    b.m_TQTileRent2Houses = t.m_TQTileRent2Houses;
    b.m_TQTileRent3Houses = t.m_TQTileRent3Houses;
    b.m_TQTileRent4Houses = t.m_TQTileRent4Houses;
    b.m_TQTileRentHotel = t.m_TQTileRentHotel;
    b.m_TQTileUpgradeCost = t.m_TQTileUpgradeCost;
}

inline void FillPersonality(BlueprintModuleAIPersonality& b, const Tenz::sTQPersonalityData& p)
{
    b.m_PersonalityName = p.m_PersonalityName;
    const u32 groups = static_cast<u32>(p.m_OpinionatedPropertyGroups.size());
    if (groups > 0)
    {
        if (!b.m_OpinionatedPropertyGroups.AllocateForLoad(groups, &LoveHatePropGroupRecord::Construct))
            return;
        for (u32 i = 0; i < groups; ++i)
        {
            b.m_OpinionatedPropertyGroups[i].m_PropertyGroup =
                p.m_OpinionatedPropertyGroups[i].m_PropertyGroup;
            b.m_OpinionatedPropertyGroups[i].m_ValuationMultiplier =
                p.m_OpinionatedPropertyGroups[i].m_ValuationMultiplier;
        }
    }
// The plain fields: every row but the name's text and the colour-group array.
#define COPY_WORD(Name) b.m_##Name = p.m_##Name;
#define COPY_FLOAT(Name) b.m_##Name = p.m_##Name;
#define COPY_BOOL(Name) b.m_##Name = p.m_##Name;
#define COPY_TEXT(Name)
#define COPY_NONE(Name)
#define COPY(Name, type, value) COPY_##value(Name)
    AI_PERSONALITY_ATTRIBUTES(COPY)
#undef COPY
#undef COPY_NONE
#undef COPY_TEXT
#undef COPY_BOOL
#undef COPY_FLOAT
#undef COPY_WORD
}

// The board's entities, named as BoardFiles::OrderedName names them; answers
// the square entities' ids.
inline std::vector<u32> Place(ManagerEntity& manager, const Tenz::iTQBoardData& board, bool improvers = false)
{
    std::vector<u32> squares;
    s32 property = 0;
    for (u32 i = 0; i < board.GetTileCount(); ++i)
    {
        auto* b = Make<BlueprintModuleTile>("BlueprintModuleTile");
        FillTile(*b, board.GetTile(i));
        std::vector<BlueprintModuleBase*> modules{b};
        if (improvers && board.GetTile(i).m_TQTileType == TQTileTypes::PROPERTY)
        {
            auto* improver = Make<BlueprintModuleTileImprover>("BlueprintModuleTileImprover");
            improver->m_PropertyIndex = property++;
            modules.push_back(improver);
        }
        squares.push_back(PlaceOne(manager, BoardFiles::OrderedName('T', i), modules));
    }
    for (u32 i = 0; i < board.GetCardCount(); ++i)
    {
        auto* b = Make<BlueprintModuleCard>("BlueprintModuleCard");
        const Tenz::sTQCardData& c = board.GetCard(i);
        b->m_DeckType = c.m_DeckType;
        b->m_CardType = c.m_CardType;
        b->m_DialogCardType = c.m_DialogCardType;
        b->m_DescriptionString = c.m_DescriptionString;
        b->m_Value = c.m_Value;
        b->m_SecondaryValue = c.m_SecondaryValue;
        PlaceOne(manager, BoardFiles::OrderedName('C', i), b);
    }
    for (u32 i = 0; i < board.GetPersonalityCount(); ++i)
    {
        auto* b = Make<BlueprintModuleAIPersonality>("BlueprintModuleAIPersonality");
        FillPersonality(*b, board.GetPersonality(i));
        PlaceOne(manager, BoardFiles::OrderedName('P', i), b);
    }
    return squares;
}

} // namespace BoardEntities
