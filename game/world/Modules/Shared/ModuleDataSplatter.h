// The data splatter: a data module whose blueprint carries a list of
// scattered points (positions with normals and neighbour links). Nothing
// looks the module up; scripts read only its two drawing settings
// ("ModuleDataSplatterGet": 1 DebugDraw, 2 DebugColor; the point list, 0, and
// every write answer not handled). It updates only while the spline debug
// option is on, to draw its points, so it sleeps in this configuration, where
// the option is never on. Main thread only.
#pragma once

#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "hybrids/spline/Spline.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class BlueprintModuleDataSplatter final : public BlueprintModuleBase
{
public:
    BlueprintModuleDataSplatter() { SetKindOf(KindOf::KINDOF_SPLATTER); }
    KILNOR_MODULE_FACTORY_DECL;

    SplatterPoints m_SplatterPoints;
    bool m_DebugDraw = false;
    u32 m_DebugColor = 0xFF0000FFu;
};

class ModuleDataSplatter final : public ModuleBase
{
public:
    // The size of a drawn point.
    static constexpr f32 kDebugPointSize = 0.05f;

    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    s32 Update(const cTime& time) override;
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] const BlueprintModuleDataSplatter& SplatterData() const
    {
        return *static_cast<const BlueprintModuleDataSplatter*>(m_pBlueprint);
    }
};

} // namespace Entities
