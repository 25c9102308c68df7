/*
 * Runs a fixed pool of fades as small state machines and ties them to the render modules that show
 * them. A request takes a slot through StartFader and is linked to modules; SimUpdate then drives
 * it from waiting through running to finished. A finished fader calls back into the manager's
 * StopEntityFader, which unlinks its modules, and then frees its own slot. The walks over entities
 * pass their fader in m_TempFaderId, so that is set before ForEachRenderable runs.
 */
#include "entities/modules/ManagerEntityFader.h"

#include <cmath>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"

namespace Entities
{

namespace
{

// The duration a fader keeps for a request: one that is not a number would
// never be reached, so such a fade ends on its first running step, as one of
// 0 seconds does.
f32 KeptSeconds(f32 seconds)
{
    return std::isnan(seconds) ? 0.0f : seconds;
}

} // namespace

void EntityFader::Start(EntityFaderMethod method, f32 seconds, EntityFadeType type)
{
    m_FadeMethod = method;
    m_FadeSeconds = KeptSeconds(seconds);
    m_FadeType = type;
    m_FadeState = EFADE_STATE_WAITING;
    // Needs m_FadeMethod already stored, since IsFadeIn reads it. Without this, modules linked
    // before the first step would see the percentage left by the slot's last fade.
    m_FadePercentage = IsFadeIn() ? 1.0f : 0.0f;
}

void EntityFader::Update(const cTime& now, f32)
{
    switch (m_FadeState)
    {
    case EFADE_STATE_WAITING:
        m_FadeState = EFADE_STATE_RUNNING;
        // Time counts from the first step after the request, not from the request itself. A fade
        // of 0 seconds starts on step 1, takes its end value on step 2 and is freed on step 3.
        m_FadeStartTime = now;
        m_FadeSecondsRemaining = m_FadeSeconds;
        break;
    case EFADE_STATE_RUNNING:
    {
        const f32 elapsed = now.GetTimeDiffSeconds(m_FadeStartTime);
        // Also guards the division below: a fade of 0 seconds ends here and never becomes a
        // divisor.
        if (elapsed >= m_FadeSeconds)
        {
            m_FadeSecondsRemaining = 0.0f;
            m_FadeSecondsElapsed = m_FadeSeconds;
            m_FadePercentage = 1.0f;
            m_FadeState = EFADE_STATE_FINISHED;
        }
        else
        {
            m_FadeSecondsElapsed = elapsed;
            m_FadeSecondsRemaining = m_FadeSeconds - elapsed;
            m_FadePercentage = elapsed / m_FadeSeconds;
        }
        // Both branches count up, so fade-ins are mirrored here: 0.5 s into a 2 s fade gives 0.25,
        // which a fade-in turns into 0.75.
        if (IsFadeIn())
            m_FadePercentage = 1.0f - m_FadePercentage;
        break;
    }
    case EFADE_STATE_FINISHED:
        if (ManagerEntityFader* manager = ManagerEntityFader::GetSingleton())
            (void)manager->StopEntityFader(m_FaderID);
        // Must follow the stop call, which sets the state to finished again; the other way round
        // the slot would never come free.
        m_FadeState = EFADE_STATE_NONE;
        m_FadeMethod = EFADE_METHOD_NONE;
        break;
    default:
        break;
    }
}

ManagerEntityFader::ManagerEntityFader() : BasicSingleton<ManagerEntityFader>(this)
{
    for (u32 i = 0; i < kFaderCount; ++i)
        m_EntityFaders[i].m_FaderID = i;
    RemoveAllEntitiesFromFaderExclusionList();
}

eCallResult ManagerEntityFader::SimUpdate(const cTime& time)
{
    const f32 elapsed = time.GetTimeDiffSeconds(m_LastTime);
    for (EntityFader& fader : m_EntityFaders)
        fader.Update(time, elapsed);
    m_LastTime = time;
    return eCALL_SUCCESS;
}

s32 ManagerEntityFader::StartFader(EntityFaderMethod method, f32 seconds, EntityFadeType type)
{
    // Only a fader still waiting is joined, so starting it again below stores the same values and
    // disturbs no fade in progress.
    s32 id = FindFirstMatchingFader(method, seconds, type);
    if (id < 0)
        id = FindNextUnusedSlot();
    if (id < 0)
        return -1;
    EntityFader& fader = m_EntityFaders[id];
    ++fader.m_RefCount;
    fader.Start(method, seconds, type);
    return id;
}

void ManagerEntityFader::FadeEntity(u32 entityId, EntityFaderMethod method, f32 seconds)
{
    const s32 id = StartFader(method, seconds, EFADE_TYPE_ENTITY_GROUP);
    if (id < 0)
        return;
    const ManagerEntity* entities = ManagerEntity::GetSingleton();
    Entity* entity = entities != nullptr ? entities->FindEntity(entityId) : nullptr;
    if (entity != nullptr && entity->IsInWorld())
        LinkEntity(*entity, m_EntityFaders[id]);
}

s32 ManagerEntityFader::FadeAllButExclusionList(EntityFaderMethod method, f32 seconds)
{
    const s32 id = StartFader(method, seconds, EFADE_TYPE_SCENE);
    if (id < 0)
        return -1;
    m_TempFaderId = id;
    ForEachRenderable([this](u32 entityId) { LinkSceneEntity(entityId); });
    return id;
}

s32 ManagerEntityFader::StopEntityFader(u32 id)
{
    if (id >= kFaderCount)
        return 0;
    // Finished rather than none keeps the slot from being handed out until its next Update, which
    // repeats the unlinking and then frees it. A fade stopped early keeps the percentage it had
    // reached.
    m_EntityFaders[id].m_FadeState = EFADE_STATE_FINISHED;
    m_TempFaderId = static_cast<s32>(id);
    ForEachRenderable([this](u32 entityId) { UnlinkEntity(entityId); });
    return 0;
}

EntityFader* ManagerEntityFader::FindSceneFader()
{
    for (EntityFader& fader : m_EntityFaders)
    {
        // The type alone is not enough: idle faders hold the scene type by default, and an ended
        // fade leaves its type behind.
        if (fader.m_FadeType == EFADE_TYPE_SCENE &&
            (fader.m_FadeState == EFADE_STATE_WAITING || fader.m_FadeState == EFADE_STATE_RUNNING))
            return &fader;
    }
    return nullptr;
}

bool ManagerEntityFader::ReplaceFirstExclusion(u32 from, u32 to)
{
    for (u32& entry : m_FaderExclusionVec)
    {
        if (entry == from)
        {
            entry = to;
            return true;
        }
    }
    return false;
}

bool ManagerEntityFader::AddEntityToFaderExclusionList(u32 id)
{
    return ReplaceFirstExclusion(kInvalidEntityId, id);
}

bool ManagerEntityFader::RemoveEntityFromFaderExclusionList(u32 id)
{
    // Clears one entry only, so an id added twice stays excluded until it is removed twice.
    return ReplaceFirstExclusion(id, kInvalidEntityId);
}

void ManagerEntityFader::RemoveAllEntitiesFromFaderExclusionList()
{
    for (u32& entry : m_FaderExclusionVec)
        entry = kInvalidEntityId;
}

bool ManagerEntityFader::IsEntityExcludedFromFade(u32 id) const
{
    for (const u32 entry : m_FaderExclusionVec)
    {
        if (entry == id)
            return true;
    }
    return false;
}

s32 ManagerEntityFader::FindNextUnusedSlot() const
{
    for (u32 i = 0; i < kFaderCount; ++i)
    {
        const EntityFader& fader = m_EntityFaders[i];
        if (fader.m_FadeState == EFADE_STATE_NONE && fader.m_FadeMethod == EFADE_METHOD_NONE)
            return static_cast<s32>(i);
    }
    return -1;
}

s32 ManagerEntityFader::FindFirstMatchingFader(EntityFaderMethod method, f32 seconds,
                                               EntityFadeType type) const
{
    for (u32 i = 0; i < kFaderCount; ++i)
    {
        const EntityFader& fader = m_EntityFaders[i];
        // Compares with the kept duration, so a request that is not a number can join a waiting
        // fade of 0 seconds; compared raw, it would equal nothing.
        if (fader.m_FadeMethod == method && fader.m_FadeSeconds == KeptSeconds(seconds) &&
            fader.m_FadeType == type && fader.m_FadeState == EFADE_STATE_WAITING)
            return static_cast<s32>(i);
    }
    return -1;
}

template <typename Visit> void ManagerEntityFader::ForEachRenderable(Visit visit)
{
    // The callbacks of the walks use the singleton without testing it and rely on this check.
    if (ManagerEntity::GetSingleton() == nullptr)
        return;
    const KindOfBits renderable = MakeKindOfBits({KindOf::KINDOF_RENDER_3D});
    for (ManagerEntity::iterator it(renderable, MatchAnyBits); !it.end(); ++it)
        visit(it.GetId());
}

void ManagerEntityFader::LinkEntity(Entity& entity, EntityFader& fader)
{
    for (ModuleBase* module : entity.GetModuleVectorRef())
    {
        if (!module->IsActivated() || !module->GetKindOfBitSet().test(KindOf::KINDOF_RENDER_3D))
            continue;
        if (auto* link = dynamic_cast<EntityFadeLink*>(module))
            link->SetEntityFader(&fader);
    }
}

void ManagerEntityFader::LinkSceneEntity(u32 entityId)
{
    Entity* entity = ManagerEntity::GetSingleton()->FindEntity(entityId);
    if (entity == nullptr || !entity->IsInWorld() || IsEntityExcludedFromFade(entityId))
        return;
    LinkEntity(*entity, m_EntityFaders[m_TempFaderId]);
}

void ManagerEntityFader::UnlinkEntity(u32 entityId)
{
    Entity* entity = ManagerEntity::GetSingleton()->FindEntity(entityId);
    if (entity == nullptr || !entity->IsInWorld())
        return;
    const EntityFader* fader = &m_EntityFaders[m_TempFaderId];
    for (ModuleBase* module : entity->GetModuleVectorRef())
    {
        if (!module->IsActivated() || !module->GetKindOfBitSet().test(KindOf::KINDOF_RENDER_3D))
            continue;
        // Only links to the fader being stopped are dropped; a module that now follows another
        // fader keeps it.
        if (auto* link = dynamic_cast<EntityFadeLink*>(module);
            link != nullptr && link->GetEntityFader() == fader)
            link->RemoveEntityFader();
    }
}

} // namespace Entities
