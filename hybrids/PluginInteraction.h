// The interaction, reaction, information and physics plugins.
//
// PluginInteractable makes its owner a target the camera can frame;
// PluginNonCombat makes it react to casting by other characters (a reaction
// lasts while a caster remains, and the reaction's sound plays while it does);
// PluginInformation makes it a named character of the character registry
// while it is initialised. PluginPhysics is the physical body's interface:
// there is no physics back end on this platform, so every operation does
// nothing or answers a neutral value. No hybrid type of the game embeds these
// plugins. Main thread only.
#pragma once

#include "foundation/services/BasicGameTimer.h"
#include "hybrids/Hybrid.h"
#include "hybrids/HybridRef.h"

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

class IInteractWith;
class PluginAudio;
class PluginCollisionAudio;

class PluginInteractable final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 34;
    static u32 mBaseID;

    // Two object references, both empty.
    struct CallbackDescription
    {
        HybridRef mFirst;
        HybridRef mSecond;
    };

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    void Init(HybridPluginSeed* seed) override;
    // 0 targetable, 1 to 4 the offsets, 5 the field of view, 6 the timer.
    void Tweak(u32 attribute, const void* value) override;

    IInteractWith* mpInteractWith[2] = {nullptr, nullptr};
    bool m_Targetable = false;
    bool m_TargetableFromInFrontOnly = false;
    cVector m_TargetOffset{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_TargetMoveOffset{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_CameraOffset{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_CameraMoveOffset{0.0f, 0.0f, 0.0f, 0.0f};
    f32 m_FieldOfView = 0.0f;
    f32 m_Timer = 0.0f;
    HybridRef mTargetingArea;
};

namespace NonCombatReactions
{
enum ENonCombatReactions : u32
{
    TRISKEN = 1,
    MORVET = 2,
    QUENDAL = 4,
    CALDRIX = 8,
    VASSUM = 16,
    OLBREN = 32,
    YORRIN = 64,
    NONE = 128,
};
} // namespace NonCombatReactions

class PluginNonCombat final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 30;
    static constexpr u32 kCasters = 5;
    static constexpr u32 kAudio = 5;
    static u32 mBaseID;

    // A character casting at the object; once its cast has finished it counts
    // no more, and it is let go when its timer runs out.
    struct CasterInfo
    {
        HybridRef m_Character;
        BasicGameTimer m_TimeSinceCastFinished;
        bool m_ToBeRemoved = false;
    };

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    void Init(HybridPluginSeed* seed) override;
    void Tweak(u32 attribute, const void* value) override;
    void SimUpdate(const cTime& time) override;

    // A change of reaction starts or stops the reaction's sound.
    void SetCurrentReaction(NonCombatReactions::ENonCombatReactions reaction);
    // Lets go of finished casters whose time is up; with none left the
    // reaction ends.
    void UpdateCasters();
    // The casters bound and not finished.
    [[nodiscard]] u32 GetCurrentNumberOfCasters() const;

    PluginAudio* m_pAudio[kAudio] = {};
    PluginCollisionAudio* m_pCollisionAudio = nullptr;
    u32 m_QuendalMoveHash = 0;
    u32 m_CollisionMoveHash = 0;
    u32 m_CollisionScrapeHash = 0;
    s32 m_CastersRequired = 0;
    u32 m_SpellReactions = 0;
    NonCombatReactions::ENonCombatReactions m_CurrentReaction = NonCombatReactions::NONE;
    f32 m_LastFrameVel = 0.0f;
    f32 m_QuendalHeight = 0.0f;
    f32 m_TargetRangeOverride = 0.0f;
    bool m_Targetable = false;
    bool m_TargetableFromInFrontOnly = false;
    bool m_bSixaxisQuendal = false;
    bool m_PharrowelLand = false;
    bool m_PharrowelSnapTo = false;
    bool m_PharrowelSnapToLevitate = false;
    bool m_PharrowelSnapToYOnlyReorient = false;
    f32 m_PharrowelSnapToLevitateHeight = 0.0f;
    cVector m_PharrowelSnapToPosition{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_SnapToOffset{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_PharrowelCasterPreviousPosition{0.0f, 0.0f, 0.0f, 0.0f};
    f32 m_PharrowelLandReorientForce = 0.0f;
    bool m_UsePharrowelSnapto = false;
    f32 m_SnapToRadius = 0.0f;
    bool m_EnableVerticalSnapping = false;
    bool m_EnablePharrowelVertical = false;
    bool m_UsePharrowelGravityWell = false;
    bool m_PharrowelVerticalActive = false;
    f32 m_OldQuendalHeight = 0.0f;
    f32 m_AbsoluteHeightAtStart = 0.0f;
    f32 m_MaxVerticalSnapHeight = 0.0f;
    cVector m_HitNormal{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_WallPosition{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_WallFound = false;
    f32 m_TimeSinceLastWallFound = 0.0f;
    f32 m_Duration = 0.0f;
    bool m_UseAbsoluteHeight = false;
    u32 m_PharrowelSnapToType = 0;
    HybridRef mTargetingArea;
    BasicGameTimer m_HitCharacterTimer;
    cVector m_HitCharacterPosition{0.0f, 0.0f, 0.0f, 0.0f};
    CasterInfo m_Casters[kCasters];
    bool m_bCanBeShotByCombatSpell = false;
};

class PluginInformation final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 13;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    // Registers the owner under its character id and entity name.
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;
    // Code 0: a new character id (the owner moves to it in the registry).
    void Tweak(u32 attribute, const void* value) override;
    void SimUpdate(const cTime&) override { m_FirstUpdate = false; }

    bool m_FirstUpdate = false;
    s32 m_CharId = 0;
};

// The physical body's settings as a back end would take them.
struct PluginPhysicsAttributesBase
{
    cVector mSize{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mMass = 0.0f;
    f32 mFriction = 0.0f;
    f32 mRestitution = 0.0f;
    f32 mLinearDamping = 0.0f;
    f32 mAngularDamping = 0.0f;
    u32 mTypeBits = 0;
    u32 mFlagBits = 0;
    u32 mPutOnFloor = 0;
};

class PluginPhysics final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 8;
    static u32 mBaseID;

    enum TeleportType : u32
    {
    };

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }

    // No physics back end on this platform: nothing to do, nothing moves, nothing
    // is hit.
    void UpdatePhysics(Hybrid* owner) { (void)owner; }
    void ChangeVelocityTo(const cVector& velocity, f32 time) { (void)velocity, (void)time; }
    void ChangeHorizontalVelocityTo(const cVector& velocity, f32 time) { (void)velocity, (void)time; }
    void TeleportWithInterpolation(const cMatrix& to, TeleportType type, bool interpolate)
    {
        (void)to, (void)type, (void)interpolate;
    }
    void GetObjectSize(cVector& min, cVector& max) { (void)min, (void)max; }
    [[nodiscard]] bool SpellEffectInProgress() const { return false; }
    // The surface kind of the last contact (0 until anything is touched).
    [[nodiscard]] u32 GetLastCollisionId() const { return m_LastCollisionId; }
    // Leave the vector as given.
    void GetLinearVelocity(cVector& velocity) const { (void)velocity; }
    void GetAngularVelocity(cVector& velocity) const { (void)velocity; }
    [[nodiscard]] bool CastSphereOnShape(f32 radius, const cVector& from, const cVector& to, f32& hit) const
    {
        (void)radius, (void)from, (void)to, (void)hit;
        return false;
    }

    u32 m_Flags = 0; // user-supplied height, invalid cell, first frame, body added, ...
    HybridRef m_HybridStoodOn;
    HybridRef m_TopHybrid;
    cTime m_StackTime;
    cTime m_CurrentTime;
    PluginPhysicsAttributesBase m_Attributes;
    u32 m_LastCollisionId = 0;
};
