// The entity fader: a service module that fades entities in or out, or to and
// from a colour, over a number of seconds.
//
// A fade is carried by one of 32 fader records (ids 0-31). The manager links
// a fader to the active 3-D render modules of one entity (an entity-group
// fade) or of every renderable entity in the world except those on a list of
// 20 excluded entities (a scene fade), advances every fader once per
// simulation step and unlinks the render modules when a fade ends. A render
// module reads its fader's percentage each frame (0 unfaded, 1 fully faded).
//
// A fader spends one step waiting, runs for its duration, reports its end
// value for one step as finished and is freed on the step after. Fade-ins
// (alpha in, from a colour) run from 1 down to 0, the others from 0 up to 1.
// Requests with all 32 faders busy are dropped. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/core/cTime.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class Entity;

enum EntityFaderMethod : s32
{
    EFADE_METHOD_NONE = 0,
    EFADE_METHOD_ALPHAFADING_IN = 1,
    EFADE_METHOD_ALPHAFADING_OUT = 2,
    EFADE_METHOD_FADING_TO_COLOR = 3,
    EFADE_METHOD_FADING_FROM_COLOR = 4,
    EFADE_METHOD_TOTAL = 5,
};

enum EntityFaderState : s32
{
    EFADE_STATE_NONE = 0,
    EFADE_STATE_WAITING = 1,
    EFADE_STATE_PAUSED = 2, // part of the set; nothing enters it
    EFADE_STATE_RUNNING = 3,
    EFADE_STATE_FINISHED = 4,
};

enum EntityFadeType : s32
{
    EFADE_TYPE_ENTITY_GROUP = 0,
    EFADE_TYPE_SCENE = 1,
};

class EntityFader
{
public:
    // Stores the fade, waits for the next step; fade-ins start fully faded.
    void Start(EntityFaderMethod method, f32 seconds, EntityFadeType type);
    // One simulation step at `now` (elapsed: the step's length, not used).
    void Update(const cTime& now, f32 elapsed);
    [[nodiscard]] EntityFaderMethod GetFaderMethod() const { return m_FadeMethod; }
    [[nodiscard]] f32 GetFadePercent() const { return m_FadePercentage; }
    [[nodiscard]] bool IsFadeIn() const
    {
        return m_FadeMethod == EFADE_METHOD_ALPHAFADING_IN || m_FadeMethod == EFADE_METHOD_FADING_FROM_COLOR;
    }

    EntityFaderMethod m_FadeMethod = EFADE_METHOD_NONE;
    f32 m_FadeSeconds = 0.0f;
    EntityFaderState m_FadeState = EFADE_STATE_NONE;
    cTime m_FadeStartTime;
    f32 m_FadeSecondsRemaining = 0.0f;
    f32 m_FadeSecondsElapsed = 0.0f;
    f32 m_FadePercentage = 0.0f;
    u32 m_RefCount = 0; // requests that started or joined the fader; never reset
    u32 m_FaderID = 0;
    EntityFadeType m_FadeType = EFADE_TYPE_SCENE;
};

// What a 3-D render module offers the fader manager: the fader it follows (or
// null). RemoveEntityFader drops the link and lets the module put its model's
// fade back as the fade's end requires.
class EntityFadeLink
{
public:
    [[nodiscard]] virtual EntityFader* GetEntityFader() const = 0;
    virtual void SetEntityFader(EntityFader* fader) = 0;
    virtual void RemoveEntityFader() = 0;

protected:
    ~EntityFadeLink() = default;
};

class ManagerEntityFader final : public iModule, public BasicSingleton<ManagerEntityFader>
{
public:
    static constexpr u32 kFaderCount = 32;
    static constexpr u32 kExclusionCount = 20;
    static constexpr u32 kInvalidEntityId = 0xFFFFFFFFu;

    ManagerEntityFader();

    const char* GetpModuleName() const override { return "ManagerEntityFader"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator*) override { return eCALL_SUCCESS; }
    eCallResult Init() override { return eCALL_SUCCESS; }
    eCallResult DeInit() override { return eCALL_SUCCESS; }
    eCallResult PostDeInit() override { return eCALL_SUCCESS; }
    eCallResult Render(sRenderView&, const cTime&) override { return eCALL_SUCCESS; }
    // Advances the 32 faders in id order.
    eCallResult SimUpdate(const cTime& time) override;

    // An entity-group fade of one entity; faders started in one step with the
    // same method and seconds are shared.
    void FadeEntity(u32 entityId, EntityFaderMethod method, f32 seconds);
    // A scene fade; the fader id, or -1 when all are busy.
    s32 FadeAllButExclusionList(EntityFaderMethod method, f32 seconds);
    // Ends the fader at once and unlinks its render modules; ids past 31
    // answer 0 and do nothing.
    s32 StopEntityFader(u32 id);
    // The scene fade waiting or running, or null: new render modules follow it.
    [[nodiscard]] EntityFader* FindSceneFader();

    // False when all 20 entries are taken; an id may stand twice.
    bool AddEntityToFaderExclusionList(u32 id);
    bool RemoveEntityFromFaderExclusionList(u32 id);
    void RemoveAllEntitiesFromFaderExclusionList();
    [[nodiscard]] bool IsEntityExcludedFromFade(u32 id) const;

    // The first free fader, or -1.
    [[nodiscard]] s32 FindNextUnusedSlot() const;
    // The first waiting fader of that method, seconds and type, or -1.
    [[nodiscard]] s32 FindFirstMatchingFader(EntityFaderMethod method, f32 seconds,
                                             EntityFadeType type) const;

    [[nodiscard]] const EntityFader& GetFader(u32 id) const
    {
        return m_EntityFaders[id < kFaderCount ? id : 0];
    }
    [[nodiscard]] u32 GetExclusion(u32 index) const
    {
        return m_FaderExclusionVec[index < kExclusionCount ? index : 0];
    }

private:
    // Puts `to` into the first entry holding `from`; false when none does.
    bool ReplaceFirstExclusion(u32 from, u32 to);
    // Takes a matching waiting fader or a free one and starts it; -1 when none.
    s32 StartFader(EntityFaderMethod method, f32 seconds, EntityFadeType type);
    // Links the fader to the entity's active 3-D render modules.
    void LinkEntity(Entity& entity, EntityFader& fader);
    // Per entity of the scene walks, on m_TempFaderId.
    void LinkSceneEntity(u32 entityId);
    void UnlinkEntity(u32 entityId);
    // Calls visit with every renderable entity id.
    template <typename Visit> void ForEachRenderable(Visit visit);

    EntityFader m_EntityFaders[kFaderCount];
    u32 m_FaderExclusionVec[kExclusionCount];
    cTime m_LastTime;
    s32 m_TempFaderId = -1;
};

} // namespace Entities
