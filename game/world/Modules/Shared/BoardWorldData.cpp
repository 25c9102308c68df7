/*
 * Fills the rules engine's tile, card and personality records from the blueprints of the entities
 * in the manager. Load passes over the kind caches twice: first to count the modules, so that the
 * text and group storage can be reserved, then to copy. Each record is built in a local, its text
 * is put into m_Texts and pointed at, and the record is then appended to its own vector. The
 * records therefore depend on m_Texts and m_Groups, which must not grow past their reserve or be
 * cleared while a record is in use.
 */
#include "game/world/Modules/Shared/BoardWorldData.h"

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/Trace.h"
#include "game/world/Modules/Shared/ModuleAIPersonality.h"
#include "game/world/Modules/Shared/ModuleCard.h"
#include "game/world/Modules/Shared/ModuleTile.h"

namespace Entities
{
namespace
{

// Calls visit with every module of the kind, entity by entity in the kind
// caches' order.
template <typename Visit> void ForEachModule(const ManagerEntity& manager, KindOf::KindOf kind, Visit visit)
{
    for (const ManagerEntity::KindOfCache& cache : manager.GetKindOfCacheList())
    {
        // A cache without the kind's bit is passed over whole, so none of its entities is
        // searched.
        if (!cache.bitSet.test(static_cast<size_t>(kind)))
            continue;
        for (const ManagerEntity::TableEntry& entry : cache.entityList)
        {
            const Entity& entity = *entry.pEntity;
            // The two bounds enclose every module filed under the kind, so an entity with two such
            // modules is visited twice and one with none is not visited.
            for (auto it = entity.GetModuleMapLowerBound(kind); it != entity.GetModuleMapUpperBound(kind);
                 ++it)
                visit(*it->second);
        }
    }
}

// Both ends of the range are valid: with last = 9, the value 9 is kept, while 10 and -1 become 0.
// The test is made on the plain integer, before the cast to the enum; what and card serve only the
// trace line.
template <typename Enum> Enum Held(s32 value, s32 last, const char* what, const std::string& card)
{
    if (value >= 0 && value <= last)
        return static_cast<Enum>(value);
    Trace::Line(Trace::kEntities, "card \"%s\": %s %d held to 0", card.c_str(), what,
                static_cast<int>(value));
    return static_cast<Enum>(0);
}

} // namespace

// The records go before the texts and lists they point into. References handed out earlier by
// GetTile, GetCard or GetPersonality end here.
void BoardWorldData::Clear()
{
    m_Tiles.clear();
    m_Cards.clear();
    m_Personalities.clear();
    m_Texts.clear();
    m_Groups.clear();
}

bool BoardWorldData::Load(const ManagerEntity& manager)
{
    // The previous board is dropped before the tile check, so a failed Load leaves an empty board,
    // not the old one.
    Clear();
    // The texts first, so that their vector no longer moves once records point into it.
    u32 texts = 0;
    u32 personalities = 0;
    ForEachModule(manager, KindOf::KINDOF_TILE, [&](ModuleBase&) { ++texts; });
    if (texts == 0)
        return false;
    ForEachModule(manager, KindOf::KINDOF_CARD, [&](ModuleBase&) { ++texts; });
    ForEachModule(manager, KindOf::KINDOF_AI_PERSONALITY, [&](ModuleBase&) { ++personalities; });
    // One text per module: 40 tiles, 10 cards and 4 personalities reserve 54 strings. A short
    // string may keep its characters inside the string object, so a reallocation would leave
    // earlier c_str() pointers dangling. A second text per record would need a larger count here.
    m_Texts.reserve(texts + personalities);
    m_Groups.reserve(personalities);

    ForEachModule(manager, KindOf::KINDOF_TILE,
                  [&](ModuleBase& module)
                  {
                      // The cast is unchecked and relies on the tile kind belonging to this
                      // blueprint type alone.
                      const auto& b = *static_cast<const BlueprintModuleTile*>(module.GetBlueprintModule());
                      Tenz::sTQTileData t;
                      t.m_TQTileIndex = b.m_TQTileIndex;
                      t.m_TQTileType = b.m_TQTileType;
                      t.m_TQTilePropertyTypes = b.m_TQTilePropertyTypes;
                      t.m_TQTileValue = b.m_TQTileValue;
                      t.m_TQTileGroup = b.m_TQTileGroup;
                      t.m_TQTileAlternateExit = b.m_TQTileAlternateExit;
                      t.m_TQTileDisplayName = m_Texts.emplace_back(b.m_TQTileDisplayName).c_str();
                      t.m_TQTileMortgageValue = b.m_TQTileMortgageValue;
                      t.m_TQTileRentNoHouse = b.m_TQTileRentNoHouse;
                      t.m_TQTileRent1House = b.m_TQTileRent1House;
                      t.m_TQTileRent2Houses = b.m_TQTileRent2Houses;
                      t.m_TQTileRent3Houses = b.m_TQTileRent3Houses;
                      t.m_TQTileRent4Houses = b.m_TQTileRent4Houses;
                      t.m_TQTileRentHotel = b.m_TQTileRentHotel;
                      t.m_TQTileUpgradeCost = b.m_TQTileUpgradeCost;
                      m_Tiles.push_back(t);
                  });
    ForEachModule(manager, KindOf::KINDOF_CARD,
                  [&](ModuleBase& module)
                  {
                      const auto& b = *static_cast<const BlueprintModuleCard*>(module.GetBlueprintModule());
                      Tenz::sTQCardData c;
                      // Any deck but the chest's is the Skellan deck.
                      c.m_DeckType = b.m_DeckType == DeckType::TOLVANE_CHEST ? DeckType::TOLVANE_CHEST
                                                                             : DeckType::SKELLAN;
                      // The enum's count is one past its last value, hence the minus 1: a card
                      // type equal to NUMCARDTYPES is already out of range.
                      c.m_CardType = Held<CardType::CardType>(b.m_CardType, CardType::NUMCARDTYPES - 1,
                                                              "effect kind", b.m_DescriptionString);
                      c.m_DialogCardType =
                          Held<DialogCardType::DialogCardType>(b.m_DialogCardType, DialogCardType::COUNT - 1,
                                                               "illustration kind", b.m_DescriptionString);
                      c.m_DescriptionString = m_Texts.emplace_back(b.m_DescriptionString).c_str();
                      c.m_Value = b.m_Value;
                      c.m_SecondaryValue = b.m_SecondaryValue;
                      m_Cards.push_back(c);
                  });
    ForEachModule(manager, KindOf::KINDOF_AI_PERSONALITY,
                  [&](ModuleBase& module)
                  {
                      const auto& b =
                          *static_cast<const BlueprintModuleAIPersonality*>(module.GetBlueprintModule());
                      Tenz::sTQPersonalityData p;
                      p.m_PersonalityName = m_Texts.emplace_back(b.m_PersonalityName).c_str();
                      // Every personality gets a list, even an empty one, so m_Groups grows in
                      // step with m_Personalities.
                      std::vector<AIPersonalityLoveHatePropGroup>& groups = m_Groups.emplace_back();
                      groups.reserve(b.m_OpinionatedPropertyGroups.GetCount());
                      for (u32 i = 0; i < b.m_OpinionatedPropertyGroups.GetCount(); ++i)
                      {
                          const LoveHatePropGroupRecord& r = b.m_OpinionatedPropertyGroups[i];
                          groups.push_back({r.m_PropertyGroup, r.m_ValuationMultiplier});
                      }
                      // Assigned only once the list is complete, after its last push_back.
                      p.m_OpinionatedPropertyGroups = groups;
// The plain fields: every row but the name's text and the colour-group array.
#define COPY_WORD(Name) p.m_##Name = b.m_##Name;
#define COPY_FLOAT(Name) p.m_##Name = b.m_##Name;
#define COPY_BOOL(Name) p.m_##Name = b.m_##Name;
#define COPY_TEXT(Name)
#define COPY_NONE(Name)
// The row's third column picks the macro: PropertyCountGoal is a WORD row, so it becomes
// COPY_WORD(PropertyCountGoal), that is p.m_PropertyCountGoal = b.m_PropertyCountGoal. TEXT and
// NONE expand to nothing, so a new row of either sort needs its own copying code above.
#define COPY(Name, type, value) COPY_##value(Name)
                      AI_PERSONALITY_ATTRIBUTES(COPY)
#undef COPY
#undef COPY_NONE
#undef COPY_TEXT
#undef COPY_BOOL
#undef COPY_FLOAT
#undef COPY_WORD
                      m_Personalities.push_back(p);
                  });
    // Cards and personalities are optional: a board with tiles alone also loads.
    return true;
}

} // namespace Entities
