// The generic locomotor: the base of every locomotor, and a usable module by
// itself (one that does not move its entity but still applies containment, the
// movement post-process chain, lerping and orientation to velocity).
//
// Each step (channel 4) an active locomotor computes its own matrix (the
// locomotor world matrix) in DoUpdateLocomotor, or takes the one a container
// hands it while the entity is contained; a copy of that matrix then runs
// through every post-process module of the entity in blueprint order and
// becomes the entity's world matrix (or, while drive controlled, only the drive
// data's matrix); a lerp blends from an earlier matrix where a switch between
// contained and free would otherwise jump. SetPosition and SetWorldMatrix set
// the locomotor world matrix, not the entity's: the entity follows at the next
// update. The velocity bookkeeping (the previous step's travel and its length,
// at most 100 ms) runs also while the locomotor is inactive. The drive and
// rigid-body hooks have nothing to drive on this system and do nothing. Main
// thread only.
#pragma once

#include <memory>
#include <vector>

#include "entities/ModuleBase.h"
#include "entities/Transition.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/IntrinsicModuleViews.h"

namespace Entities
{

struct PhysicsPart;
class ModuleLocomotorPostProcessBase;

enum LocomotorDriveType : s32
{
    DRIVE_HARD = 0,
    DRIVE_SOFT = 1,
    DRIVE_NONE = 2,
};

class BlueprintModuleLocomotorGeneric : public BlueprintModuleBase
{
public:
    BlueprintModuleLocomotorGeneric() { SetKindOf(KindOf::KINDOF_LOCOMOTOR); }
    KILNOR_MODULE_FACTORY_DECL;

    // DriveType as used: anything but hard (0) or soft (1) drives nothing.
    [[nodiscard]] LocomotorDriveType GetDriveType() const
    {
        return m_DriveType == DRIVE_HARD || m_DriveType == DRIVE_SOFT
                   ? static_cast<LocomotorDriveType>(m_DriveType)
                   : DRIVE_NONE;
    }

    s32 m_DriveType = DRIVE_NONE;
    f32 m_DriveLinearForce = 500.0f;
    f32 m_DriveAngularForce = 1000.0f;
    f32 m_DriveLinearVelocity = 10.0f;
    f32 m_DriveAngularVelocity = 3.0f;
    f32 m_SpringConstant = 100.0f;
    f32 m_Damping = 18.33f;
    bool m_OrientToVelocity = false;
    bool m_UpdateRigidBodyUsingApplyHardKeyFrame = true;
    bool m_DebugDrawDrive = false;
    bool m_UseContainOrientation = true;
    bool m_UseContainOffsetLock = false;
};

// The generic locomotor's rows of an attribute table, for Type (its blueprint
// or one derived from it).
#define KILNOR_LOCOMOTOR_GENERIC_ROWS(Type_)                                                                 \
    KILNOR_ROW(Type_, "DriveType", m_DriveType, "S32"),                                                      \
        KILNOR_ROW(Type_, "DriveLinearForce", m_DriveLinearForce, "F32"),                                    \
        KILNOR_ROW(Type_, "DriveAngularForce", m_DriveAngularForce, "F32"),                                  \
        KILNOR_ROW(Type_, "DriveLinearVelocity", m_DriveLinearVelocity, "F32"),                              \
        KILNOR_ROW(Type_, "DriveAngularVelocity", m_DriveAngularVelocity, "F32"),                            \
        KILNOR_ROW(Type_, "SpringConstant", m_SpringConstant, "FP32"),                                       \
        KILNOR_ROW(Type_, "Damping", m_Damping, "FP32"),                                                     \
        KILNOR_ROW(Type_, "OrientToVelocity", m_OrientToVelocity, "bool"),                                   \
        KILNOR_ROW(Type_, "UpdateRigidBodyUsingApplyHardKeyFrame", m_UpdateRigidBodyUsingApplyHardKeyFrame,  \
                   "bool"),                                                                                  \
        KILNOR_ROW(Type_, "DebugDrawDrive", m_DebugDrawDrive, "bool"),                                       \
        KILNOR_ROW(Type_, "UseContainOrientation", m_UseContainOrientation, "bool"),                         \
        KILNOR_ROW(Type_, "UseContainOffsetLock", m_UseContainOffsetLock, "bool")

// What a drive-controlled locomotor hands its (absent) drive.
struct DriveLocomotionData
{
    cMatrix m_DriveMatrix;
    f32 m_MaxLinearForce = 0.0f;
    f32 m_MaxAngularForce = 0.0f;
    f32 m_MaxLinearVelocity = 0.0f;
    f32 m_MaxAngularVelocity = 0.0f;
    f32 m_SpringConstant = 0.0f;
    f32 m_Damping = 0.0f;
};

class ModuleLocomotorGeneric : public ModuleBase,
                               public Script::ILocomotorView,
                               public Script::ILocomotorGenericView
{
public:
    enum FlagBit : u32
    {
        kMovedBit = 0,
        kMovedLastStepBit = 1,
        kDriveControlledBit = 2,
        kOrientToVelocityBit = 3,
        kLerpingBit = 6,
        kUseContainOrientationBit = 7,
        kUseContainOffsetLockBit = 8,
    };
    static constexpr s32 kContainLerpMsecs = 500;

    ModuleLocomotorGeneric(BlueprintModuleLocomotorGeneric* blueprint, Entity& entity);
    ~ModuleLocomotorGeneric() override;

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void Deactivate() override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // The locomotor's own movement; the generic locomotor does not move.
    virtual void DoUpdateLocomotor(const cTime& now) { (void)now; }
    // Whether the entity moved more than 0.01 units since movement was last
    // detected; asked again in one simulation frame, a detection is cached.
    virtual bool HasMoved();
    [[nodiscard]] bool HasMoved() const override
    {
        return const_cast<ModuleLocomotorGeneric*>(this)->HasMoved();
    }
    [[nodiscard]] virtual bool LocomotorOnlyMovedLastTick() const { return TestFlag(kMovedLastStepBit); }
    void SetPosition(const cVector& position) override;
    [[nodiscard]] cVector GetPosition() const override { return m_LocomotorWorld.wa; }
    void SetWorldMatrix(const cMatrix& matrix) override { m_LocomotorWorld = matrix; }
    [[nodiscard]] cMatrix GetWorldMatrix() const override { return m_LocomotorWorld; }
    [[nodiscard]] const cMatrix& GetLocomotorWorld() const { return m_LocomotorWorld; }
    virtual void OnEntityImpact(Entity* other, const cVector& point, const cVector& normal,
                                const cVector& velocity, PhysicsPart* ownPart, PhysicsPart* otherPart);
    virtual void OnEntitySceneryImpact(Entity* other, const cVector& point, const cVector& normal,
                                       const cVector& velocity, PhysicsPart* ownPart, PhysicsPart* otherPart);
    virtual void OrientToVelocity(bool on) { SetFlag(kOrientToVelocityBit, on); }
    virtual void DoTheLocomotion(const cTime& now);
    virtual void DoPreUpdate(const cTime& now) { (void)now; }
    virtual void DoLocomotorPostProcessing(const cTime& now);
    [[nodiscard]] virtual bool IsPhysicsControlled() const { return false; }
    virtual void DoUpdateRigidBodyFromWorldTransform(f32 elapsedSeconds);
    virtual void DoUpdateWorldTransformFromRigidBody();
    virtual void DoPostProcessEffects(const cTime& now);

    // The previous step's travel in units per second (zero after a step of 0 ms).
    [[nodiscard]] cVector GetCurrentVelocity() const override;
    void SynchLastPosition();
    // The matrix a container imposes while the entity is contained.
    void SetContainedWorld(const cMatrix& world) { m_ContainedWorld = world; }
    [[nodiscard]] const cMatrix& GetContainedWorld() const { return m_ContainedWorld; }
    // Blends the entity from matrix over msecs, from the previous update's time.
    void SetLerpingMatrix(const cMatrix& matrix, s32 msecs) override;
    void BuildTransformDrive(const cMatrix&) {}
    void SetTransformDrive(const cMatrix&) {}
    void RemoveTransformDrive(bool) {}
    // Setting allocates drive data (identity and the blueprint's drive values)
    // when there is none.
    void SetDriveControlled(bool controlled) override;
    [[nodiscard]] bool IsDriveControlled() const { return TestFlag(kDriveControlledBit); }
    [[nodiscard]] const DriveLocomotionData* GetDriveData() const { return m_DriveData.get(); }
    // The drive values are the absent drive's: setting them changes nothing.
    void SetDriveLinearForce(f32) override {}
    void SetDriveAngularForce(f32) override {}
    void SetDriveLinearVelocity(f32) override {}
    void SetDriveAngularVelocity(f32) override {}
    [[nodiscard]] bool GetUseContainOrientationFlag() const { return TestFlag(kUseContainOrientationBit); }
    [[nodiscard]] bool GetUseContainOffsetLockFlag() const { return TestFlag(kUseContainOffsetLockBit); }
    void SetUseContainOffsetLockFlag(bool lock) override { SetFlag(kUseContainOffsetLockBit, lock); }

    [[nodiscard]] bool TestFlag(u32 bit) const { return ((m_Flags >> bit) & 1u) != 0; }
    [[nodiscard]] BlueprintModuleLocomotorGeneric& GetLocomotorBlueprint() const
    {
        return *static_cast<BlueprintModuleLocomotorGeneric*>(m_pBlueprint);
    }
    // The entity's post-process modules, in blueprint order.
    [[nodiscard]] const std::vector<ModuleLocomotorPostProcessBase*>& GetPostProcessChain() const
    {
        return m_PostProcessChain;
    }

    u32 m_Flags = 0;
    cVector m_LastPosition{0.0f, 0.0f, 0.0f, 0.0f};
    s32 m_LastPositionFrameIndex = 0;
    cVector m_LastLocomotorOnlyPosition{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_LastFramePosition;
    // The chain, found once at load: the entity's modules of the post-process
    // kind, in the order of its blueprint (owned by the entity, as this is).
    std::vector<ModuleLocomotorPostProcessBase*> m_PostProcessChain;
    cMatrix m_LocomotorWorld;
    cMatrix m_ContainedWorld;
    s32 m_ContainedFrameCount = 0;
    s32 m_UncontainedFrameCount = 0;
    s32 m_CollideModuleCount = 0;
    cTime m_PreviousFrame;
    LocomotorDriveType m_DriveType;
    std::unique_ptr<DriveLocomotionData> m_DriveData;
    cVector m_LastFrameTravelDist{0.0f, 0.0f, 0.0f, 0.0f};
    s32 m_LastFrameMSecs = 0;
    Transition m_LerpingTransition;
    cMatrix m_LerpingMatrix;
    bool m_UseContainOrientation;
    bool m_UseContainOffsetLock;

protected:
    void SetFlag(u32 bit, bool on) { m_Flags = on ? (m_Flags | (1u << bit)) : (m_Flags & ~(1u << bit)); }
    // The entity's first active module of the kind, or null.
    [[nodiscard]] ModuleBase* ActiveModule(KindOf::KindOf kind) const;

private:
    void AllocateDriveData();
};

} // namespace Entities
