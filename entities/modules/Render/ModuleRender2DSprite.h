// The 2-D sprite module, as far as the cursor module needs it: a screen
// position and a rotation that DoMoveXY sets. The drawing comes with the 2-D
// render modules: until then the sprite only holds its place, and the visible
// flag of DoMoveXY is not used. Main thread only.
#pragma once

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class BlueprintModuleRender2DSprite final : public BlueprintModuleBase
{
public:
    BlueprintModuleRender2DSprite() { SetKindOf(KindOf::KINDOF_RENDER_2D_SPRITE); }
    ModuleBase* InstantiateModule(Entity& entity) override;
};

class ModuleRender2DSprite final : public ModuleBase
{
public:
    static constexpr f32 kQuarterTurn = 1.5707964f;

    using ModuleBase::ModuleBase;

    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}

    // x and y as they come; the rotation a quarter turn minus the pointer's.
    void DoMoveXY(f32 x, f32 y, f32 rotation, bool visible)
    {
        (void)visible;
        m_X = x;
        m_Y = y;
        m_Rotate = kQuarterTurn - rotation;
    }

    f32 m_X = 0.0f;
    f32 m_Y = 0.0f;
    f32 m_Rotate = 0.0f;
};

} // namespace Entities
