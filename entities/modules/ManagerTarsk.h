// The effect-trigger manager: a module that starts and tracks the effects that
// entities trigger, with room for kEffectCount effect entries. Created with the
// game services; the effects come with the effects runtime and the presentation
// modules. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace Tarsk
{

class ManagerTarsk final : public iModule, public BasicSingleton<ManagerTarsk>
{
public:
    static constexpr u32 kEffectCount = 384;
    static const char* const NOT_A_BONE_NAME;

    struct EffectEntry
    {
        u32 mNameHash;
        u32 mEntityId;
        void* mpEffect;
    };

    ManagerTarsk() : BasicSingleton<ManagerTarsk>(this) {}

    const char* GetpModuleName() const override { return "Tarsk::ManagerTarsk"; }
    u32 GetEffectCapacity() const { return kEffectCount; }

private:
    [[maybe_unused]] EffectEntry m_Effects[kEffectCount] = {};
    [[maybe_unused]] u32 m_EffectCount = 0;
};

} // namespace Tarsk
