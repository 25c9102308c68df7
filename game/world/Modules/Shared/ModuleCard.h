// Data modules of the board game's cards and seats. Every card of the two decks
// is an entity with a card module (kind card): its blueprint is the card's
// record (deck, effect, illustration, text id, two amounts), which the board
// world copies into the rules engine's records when a game loads its board.
// Every seat is an entity with a player module (kind player), which registers
// its entity with the board scene when loaded. Neither works per frame.
// Script access: "ModuleCardGet" 0-5 (3, the text id, as a string-literal id),
// "ModulePlayerGet" 0 the seat, 1 the cursor texture (a string-literal id); the
// set keys refuse every index. Main thread only.
#pragma once

#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "rules/state/TQCardData.h"

namespace Entities
{

class BlueprintModuleCard final : public BlueprintModuleBase
{
public:
    BlueprintModuleCard() { SetKindOf(KindOf::KINDOF_CARD); }
    KILNOR_MODULE_FACTORY_DECL;

    DeckType::DeckType m_DeckType = DeckType::TOLVANE_CHEST;
    CardType::CardType m_CardType = CardType::COLLECT;
    DialogCardType::DialogCardType m_DialogCardType = DialogCardType::GREAT;
    std::string m_DescriptionString;
    s32 m_Value = -1;
    s32 m_SecondaryValue = -1;
};

class ModuleCard final : public ModuleBase
{
public:
    ModuleCard(BlueprintModuleCard* blueprint, Entity& entity) : ModuleBase(blueprint, entity) {}

    bool HandleMessage(const Message&, u32) override { return true; }
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] const BlueprintModuleCard& Data() const
    {
        return *static_cast<const BlueprintModuleCard*>(m_pBlueprint);
    }
};

class BlueprintModulePlayer final : public BlueprintModuleBase
{
public:
    BlueprintModulePlayer() { SetKindOf(KindOf::KINDOF_PLAYER); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_PlayerIndex = 0;
    std::string m_CursorTextureName = "CursorTextureName";
};

class ModulePlayer final : public ModuleBase
{
public:
    ModulePlayer(BlueprintModulePlayer* blueprint, Entity& entity) : ModuleBase(blueprint, entity) {}

    bool HandleMessage(const Message&, u32) override { return true; }
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
};

} // namespace Entities
