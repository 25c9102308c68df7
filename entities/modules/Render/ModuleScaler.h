// The scaler module, as far as the board's buildings need it: a request to
// reach a scale over a time (OnScale). The scale animation comes with the
// presentation modules: until then the scaler takes the requested scale at
// once and keeps the last request and a count of them, so what asked for a
// scale can be seen. Main thread only.
#pragma once

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class BlueprintModuleScaler final : public BlueprintModuleBase
{
public:
    BlueprintModuleScaler() { SetKindOf(KindOf::KINDOF_SCALER); }
    ModuleBase* InstantiateModule(Entity& entity) override;
};

class ModuleScaler final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;

    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}

    // Scale to target over msecs (0 or less: at once).
    void OnScale(const cVector& target, s32 msecs)
    {
        m_Scale = target;
        m_LastMsecs = msecs;
        ++m_Requests;
    }

    cVector m_Scale{1.0f, 1.0f, 1.0f, 0.0f};
    s32 m_LastMsecs = 0;
    u32 m_Requests = 0;
};

} // namespace Entities
