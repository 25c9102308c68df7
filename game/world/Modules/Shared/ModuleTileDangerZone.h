// The danger zone of one square (kind tile danger zone): on "show" (message
// 57) the square lights up when the active player's next roll (2-12) can reach
// it: safe (green) on the player's own property, the start square, an unowned
// property, the jail and the free square, and on an opponent's property whose
// rent as it stands is below MinDangerPayment; dangerous (red) on an
// opponent's property whose rent reaches it and on the tax and go-to-jail
// squares (4, 30, 38); card and other squares show nothing. "Hide" (58) stops
// the marker entity's emitters (message 199). The marker entity holds an
// effect emitter (kind effect emitter) per reachable distance d: the safe one
// with seed d - 1, the dangerous one with seed d + 11. When its stream has
// loaded, the module's MinDangerPayment becomes the simulator's, when there is
// one (the last square loaded wins). Script access "ModuleTileDangerZoneGet" /
// "Set": 0 the marker entity, 1 MinDangerPayment. Main thread only.
#pragma once

#include "entities/EntityRef.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"

namespace Tenz
{
class cTQGameState;
}

namespace Entities
{

enum TileDangerState : s32
{
    TDS_NOT_SET = 0,
    TDS_DANGEROUS = 1,
    TDS_SAFE = 2,
};

class BlueprintModuleTileDangerZone final : public BlueprintModuleBase
{
public:
    BlueprintModuleTileDangerZone() { SetKindOf(KindOf::KINDOF_TILE_DANGERZONE); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_MarkerEntity = kNoEntity;
    s32 m_MinDangerPayment = 50;
};

class ModuleTileDangerZone final : public ModuleBase
{
public:
    static constexpr s32 kDangerousSeedOffset = 12;

    ModuleTileDangerZone(BlueprintModuleTileDangerZone* blueprint, Entity& entity)
        : ModuleBase(blueprint, entity), m_MarkerEntity(blueprint->m_MarkerEntity),
          m_MinDangerPayment(blueprint->m_MinDangerPayment)
    {
    }

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override
    {
        static_cast<void>(ModuleBase::Update(time));
        return 0;
    }
    void LoadPostProcess() override;
    void OnStreamLoadFinished() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // Whether square `to` is 2-12 squares on from `from`, across square 39
    // when needed; m_DiceIndex becomes the emitter index (distance - 1), or -1.
    bool IsThisTileInRangeOfTheDice(s32 from, s32 to);
    // Show for the running game's active player.
    void SetDangerZoneStatus();
    // Show for a game state's player (none: nothing).
    void ShowFor(const Tenz::cTQGameState* state, s32 activePlayer);
    void ClearDangerZoneStatus();
    [[nodiscard]] TileDangerState GetDangerState() const { return m_DangerState; }
    [[nodiscard]] s32 GetDiceIndex() const { return m_DiceIndex; }

    EntityRef m_DangerZoneEntityRef;
    s32 lowThreshold = 2;
    s32 highThreshold = 12;
    s32 m_DiceIndex = -1;
    TileDangerState m_DangerState = TDS_NOT_SET;
    u32 m_MarkerEntity;
    s32 m_MinDangerPayment;

private:
    void Show(bool dangerous);
};

} // namespace Entities
