// The interaction, reaction, information and physics plugins, as stand-ins:
// their seeds with the defaults their initialisers set. No hybrid type embeds
// them; the physics plugin does nothing on this platform.
#pragma once

#include "hybrids/HybridStandIn.h"

struct PluginSeedInteractable
{
    HybridPluginSeed mBase;
    u32 mInteractionTargetable;
    cVector mTargetOffset;
    cVector mTargetMoveOffset;
    cVector mCameraOffset;
    cVector mCameraMoveOffset;
    f32 mFieldOfView;
    f32 mTimer;
    u32 mOnlyTargetableFromInFront;
};
void PluginSeedInteractable_Init(HybridPluginSeed* seed);

struct PluginSeedNonCombat
{
    HybridPluginSeed mBase;
    u32 mSpellsToReactWith;
    u32 mCastersRequired;
    u32 mTargetable;
    f32 mTargetRangeOverride;
    f32 mQuendalHeight;
    u32 mUseAbsoluteHeight;
    f32 mPharrowelLandReorientForce;
    u32 mUsePharrowelSnapto;
    f32 mSnapToRadius;
    u32 mEnableVerticalSnapping;
    u32 mEnablePharrowelVertical;
    f32 mMaximumVerticalHeightSnap;
    u32 mPharrowelSnapToType;
    u32 mUsePharrowelGravityWell;
    u32 mOnlyTargetableFromInFront;
};
void HybridPluginSeedNonCombat_Init(HybridPluginSeed* seed);

struct PluginSeedInformation
{
    HybridPluginSeed mBase;
    u32 mCharId;
};

struct PluginSeedPhysics
{
    HybridPluginSeed mBase;
    u32 mPrimitiveType;
    u32 mPhysicType;
    ResourceIdentifier mCollisionMesh;
    u32 mOriginAtBase;
    u32 mForceUpright;
    u32 mWorldCollisionGroup;
    u32 mDontCollideId;
    cVector mSize;
    f32 mMass;
    f32 mFriction;
    f32 mRestitution;
    f32 mLinearDamping;
    f32 mAngularDamping;
    u32 mEnableAntiGravity;
    u32 mKeyframed;
    u32 mUseFloatyCapsule;
    u32 mUseStiction;
    u32 mPutOnFloor;
};
// Adds nothing to the default: every value starts at 0.
void HybridPluginSeedPhysics_Init(HybridPluginSeed* seed);

class PluginInteractable final : public HybridPluginStandIn<PluginSeedInteractable, false>
{
public:
    static constexpr u32 kEnum = 34;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginNonCombat final : public HybridPluginStandIn<PluginSeedNonCombat, true>
{
public:
    static constexpr u32 kEnum = 30;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginInformation final : public HybridPluginStandIn<PluginSeedInformation, true>
{
public:
    static constexpr u32 kEnum = 13;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginPhysics final : public HybridPluginStandIn<PluginSeedPhysics, true>
{
public:
    static constexpr u32 kEnum = 8;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    // No physics back end on this platform: nothing to do.
    void UpdatePhysics(Hybrid* owner) { (void)owner; }
};
