// The entity fader: a module that fades entities in and out, with 32 fader
// records (numbered 0-31) and a list of 20 entity ids, all invalid at the
// start. Created with the game services; its Init does nothing. The fades come
// with the presentation modules. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace Entities
{

class ManagerEntityFader final : public iModule, public BasicSingleton<ManagerEntityFader>
{
public:
    static constexpr u32 kFaderCount = 32;
    static constexpr u32 kEntityIdCount = 20;
    static constexpr u32 kInvalidEntityId = 0xFFFFFFFFu;

    struct Fader
    {
        u32 mIndex;
        u32 mEntityId;
        f32 mLevel;
        bool mActive;
    };

    ManagerEntityFader();

    const char* GetpModuleName() const override { return "Entities::ManagerEntityFader"; }
    eCallResult Init() override { return eCALL_SUCCESS; }

    const Fader& GetFader(u32 index) const { return m_Faders[index < kFaderCount ? index : 0]; }
    u32 GetEntityId(u32 index) const { return m_EntityIds[index < kEntityIdCount ? index : 0]; }

private:
    Fader m_Faders[kFaderCount];
    u32 m_EntityIds[kEntityIdCount];
};

} // namespace Entities
