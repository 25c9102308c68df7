// The region and trigger plugins.
//
// PluginRegion turns its owner's placement matrix into a volume: a box, a
// vertical cylinder (along the frame's y axis) or an ellipsoid, of the full
// sizes of the matrix's three axes, centred on its translation, bounds
// included. The frame is rebuilt whenever the owner's matrix changes; an
// object with a region never sleeps. An axis of length 0 makes a flat volume:
// along it only points at 0 are inside.
//
// PluginTrigger finds the objects inside each step and tells its owner of
// every entry, stay and exit by mail (cTriggerMessage, 16 bytes, in the
// owner's private mailbox; a post office without room drops the notice with
// a trace line). With a character id it watches that character alone (through
// CharacterIdentifierManager) with a one-item list; without, it takes the
// objects of a box spatial iterator over its frame, the box being the only
// test (quirk: the rounded shapes are not applied to candidates; and the index
// is disabled in the game, so such triggers find nothing). A full item list
// repeats enter notices and sends no exits for the objects it could not keep.
// A one-shot trigger switches off when its last tracked object leaves; every
// tracked object gets exactly one exit notice, also when several leave in one
// step. Main thread only.
#pragma once

#include "foundation/core/ManagedList.h"
#include "foundation/math/Matrix.h"
#include "foundation/services/BasicGameTimer.h"
#include "foundation/services/Mailbox.h"
#include "hybrids/Hybrid.h"
#include "hybrids/HybridRef.h"

struct PluginSeedRegion
{
    HybridPluginSeed mBase;
    u32 mRegionType;
};
void HybridPluginSeedRegion_Init(HybridPluginSeed* seed);

struct PluginSeedTrigger
{
    HybridPluginSeed mBase;
    u32 mRegionType;
    u32 mActive;
    f32 mDisableTime;
    f32 mEnableTime;
    u32 mOneShot;
    u32 mFilterFlags;
    u32 mCharacterId;
    u32 mMaxObjects;
};
void HybridPluginSeedTrigger_Init(HybridPluginSeed* seed);

namespace TriggerType
{
enum ETriggerType : u32
{
    eTriggerType_Default = 0,
};
} // namespace TriggerType

enum ETriggerState : u32
{
    ENTER = 0,
    EXIT = 1,
    INSIDE = 2,
};

// The notice a trigger posts: 16 bytes on the console and here, the object
// named by its 32-bit console address.
struct cTriggerMessage
{
    static u32 suMailMessageClassID; // "TriggerMessage"
    static constexpr u32 kSize = 16;

    cMailMessage mHeader;
    u32 m_MessageType;
    u32 m_HybridRef; // console address of the object concerned

    [[nodiscard]] Hybrid* GetHybrid() const;
    // 16 bytes of message data with both header words, or null when the post
    // office has none.
    static cTriggerMessage* CreateNewMessage();
};
static_assert(sizeof(cTriggerMessage) == cTriggerMessage::kSize);

// The audio mail class, registered beside the trigger's so that the two are
// numbered in the game's order ("TriggerMessage" 2, this 1).
struct cKZVAudioMailMessage
{
    static u32 suMailMessageClassID; // "KZVAudioMailMessage"
    static constexpr u32 kSize = 112;
};

// An extra listener of a trigger (none is ever installed in the game).
class ITriggerHandler
{
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTrigger(ETriggerState state, Hybrid* object) = 0;
    ITriggerHandler* mpNext = nullptr;
};

class PluginRegion : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 31;
    static u32 mBaseID;

    enum ERegionType : u32
    {
        Box = 0,
        Cylinder = 1,
        Sphere = 2,
    };

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    void Init(HybridPluginSeed* seed) override;
    void SimUpdate(const cTime& time) override;
    [[nodiscard]] bool Contains(const cVector& point) const;
    // False for an unbound reference.
    [[nodiscard]] bool Contains(const HybridRef& ref) const;
    [[nodiscard]] virtual bool IsType(TriggerType::ETriggerType type) const { return type == 0; }

    cMatrix m_LastPosition;
    cMatrix m_WorldFrame;
    cVector m_LocalScale{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_RecipHalfLocalScaleSq{0.0f, 0.0f, 0.0f, 0.0f};
    u32 m_RegionType = Box;

protected:
    void BuildFrame();
};

class PluginTrigger final : public PluginRegion
{
public:
    static constexpr u32 kEnum = 32;
    static u32 mBaseID;
    // "Max Objects" above this is cut to it (with a trace line).
    static constexpr u32 kMaxItems = 256;

    struct TriggerItem
    {
        HybridRef m_Hybrid;
        bool m_Inside = false;
    };

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    void Init(HybridPluginSeed* seed) override;
    void SimUpdate(const cTime& time) override;
    void HybridTurnedOff() override;

    void SetActive(bool active);
    void Process();
    void ProcessEntity(Hybrid* object);
    void ClearList();
    void HandleExits();
    [[nodiscard]] bool IsInList(const HybridRef& ref) const { return GetItemFromList(ref) != nullptr; }
    [[nodiscard]] TriggerItem* GetItemFromList(const HybridRef& ref) const;
    [[nodiscard]] u32 NumInside() const;
    // Tracked objects (inside or not).
    [[nodiscard]] u32 NumTracked() const;

    virtual void OnThingEnter(const HybridRef& ref);
    virtual void OnThingExit(const HybridRef& ref);
    virtual void OnThingInside(const HybridRef& ref);

    ManagedList<TriggerItem> m_ItemList;
    u32 m_FilterFlags = 0;
    s32 m_CharacterId = 0;
    bool m_Active = false;
    bool m_OneShot = false;
    f32 m_EnableTime = 0.0f;
    f32 m_DisableTime = 0.0f;
    BasicGameTimer m_EnableTimer;
    BasicGameTimer m_DisableTimer;
    // quirk: set to null by Init and never filled in the game.
    ITriggerHandler* m_pTriggerHandlers = nullptr;

private:
    TriggerItem* ItemOf(const Hybrid* object) const;
    void Notify(ETriggerState state, Hybrid* object);
    bool m_InExitWalk = false;
    bool m_ExitWalkAgain = false;
};
