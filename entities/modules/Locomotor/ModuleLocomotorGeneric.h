// The generic locomotor, as far as containment needs it: the flag set whose
// bits 7 and 8 say how a container holds the entity, and the world matrix a
// container hands it. While its entity is contained, the locomotor's update
// places the entity at that matrix; the rest of the movement comes with the
// locomotion runtime. Main thread only.
#pragma once

#include "entities/ModuleBase.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"
#include "script/IntrinsicModuleViews.h"

namespace Entities
{

class BlueprintModuleLocomotorGeneric : public BlueprintModuleBase
{
public:
    BlueprintModuleLocomotorGeneric() { SetKindOf(KindOf::KINDOF_LOCOMOTOR); }
    static BlueprintModuleBase* Construct();
    ModuleBase* InstantiateModule(Entity& entity) override;

    bool m_UseContainOrientation = false;
    bool m_UseContainOffsetLock = false;
};

class ModuleLocomotorGeneric : public ModuleBase, public Script::ILocomotorView
{
public:
    static constexpr u32 kUseContainOrientationBit = 7;
    static constexpr u32 kUseContainOffsetLockBit = 8;

    ModuleLocomotorGeneric(BlueprintModuleLocomotorGeneric* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override {}

    // The world matrix at which the entity's container holds it.
    void SetContainedWorld(const cMatrix& world) { m_ContainedWorld = world; }
    [[nodiscard]] const cMatrix& GetContainedWorld() const { return m_ContainedWorld; }
    [[nodiscard]] bool GetUseContainOrientationFlag() const
    {
        return (m_Flags >> kUseContainOrientationBit) & 1u;
    }
    [[nodiscard]] bool GetUseContainOffsetLockFlag() const
    {
        return (m_Flags >> kUseContainOffsetLockBit) & 1u;
    }
    void SetUseContainOrientationFlag(bool on) { SetFlag(kUseContainOrientationBit, on); }
    void SetUseContainOffsetLockFlag(bool on) { SetFlag(kUseContainOffsetLockBit, on); }
    [[nodiscard]] bool HasMoved() const override { return m_HasMoved; }

    cMatrix m_ContainedWorld;
    u32 m_Flags = 0;
    bool m_HasMoved = false;

private:
    void SetFlag(u32 bit, bool on) { m_Flags = on ? (m_Flags | (1u << bit)) : (m_Flags & ~(1u << bit)); }
};

} // namespace Entities
