// The effect-trigger manager: a module that starts and tracks the effects that
// entities trigger, kEffectCount of them at a time. Created with the game
// services; the effects and their list come with the effects runtime and the
// presentation modules. Main thread only.
#pragma once

#include <vector>

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace Tarsk
{

class ManagerTarsk final : public iModule, public BasicSingleton<ManagerTarsk>
{
public:
    static constexpr u32 kEffectCount = 384;
    static const char* const NOT_A_BONE_NAME;

    ManagerTarsk() : BasicSingleton<ManagerTarsk>(this) {}

    const char* GetpModuleName() const override { return "Tarsk::ManagerTarsk"; }
    u32 GetEffectCapacity() const { return kEffectCount; }
    // The effects started and not yet ended (ids); none is started yet.
    const std::vector<u32>& GetEffects() const { return m_Effects; }
    void ClearAllEffects() { m_Effects.clear(); }

private:
    std::vector<u32> m_Effects;
};

} // namespace Tarsk
