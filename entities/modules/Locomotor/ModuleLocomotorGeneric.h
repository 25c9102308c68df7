// The generic locomotor, as far as containment and the natives need it: the
// flag set whose bits 7 and 8 say how a container holds the entity, and the
// world matrix a container hands it. While its entity is contained, the
// locomotor's update places the entity at that matrix. Placing the entity
// (position and world matrix) goes straight to the entity; the rest of the
// movement comes with the locomotion runtime, so the locomotor never moves at
// a speed (its velocity is zero), a blend from another pose ends at once at
// the locomotor's own pose, and the drive settings are only held. Main thread
// only.
#pragma once

#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/IntrinsicModuleViews.h"

namespace Entities
{

class BlueprintModuleLocomotorGeneric : public BlueprintModuleBase
{
public:
    BlueprintModuleLocomotorGeneric() { SetKindOf(KindOf::KINDOF_LOCOMOTOR); }
    KILNOR_MODULE_FACTORY_DECL;

    bool m_UseContainOrientation = false;
    bool m_UseContainOffsetLock = false;
};

class ModuleLocomotorGeneric : public ModuleBase,
                               public Script::ILocomotorView,
                               public Script::ILocomotorGenericView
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
    void SetUseContainOffsetLockFlag(bool on) override { SetFlag(kUseContainOffsetLockBit, on); }
    [[nodiscard]] bool HasMoved() const override { return m_HasMoved; }

    [[nodiscard]] cVector GetPosition() const override;
    void SetPosition(const cVector& position) override;
    [[nodiscard]] cMatrix GetWorldMatrix() const override;
    void SetWorldMatrix(const cMatrix& matrix) override;
    // Keeps the blend asked for; the entity stays at the locomotor's own pose.
    void SetLerpingMatrix(const cMatrix& matrix, s32 msecs) override;
    [[nodiscard]] cVector GetCurrentVelocity() const override { return cVector(0.0f, 0.0f, 0.0f, 0.0f); }
    void SetDriveControlled(bool controlled) override { m_DriveControlled = controlled; }
    void SetDriveLinearForce(f32 value) override { m_DriveLinearForce = value; }
    void SetDriveAngularForce(f32 value) override { m_DriveAngularForce = value; }
    void SetDriveLinearVelocity(f32 value) override { m_DriveLinearVelocity = value; }
    void SetDriveAngularVelocity(f32 value) override { m_DriveAngularVelocity = value; }

    cMatrix m_ContainedWorld;
    u32 m_Flags = 0;
    bool m_HasMoved = false;
    cMatrix m_LerpFrom;
    s32 m_LerpMsecs = 0;
    bool m_DriveControlled = false;
    f32 m_DriveLinearForce = 0.0f;
    f32 m_DriveAngularForce = 0.0f;
    f32 m_DriveLinearVelocity = 0.0f;
    f32 m_DriveAngularVelocity = 0.0f;

private:
    void SetFlag(u32 bit, bool on) { m_Flags = on ? (m_Flags | (1u << bit)) : (m_Flags & ~(1u << bit)); }
};

} // namespace Entities
