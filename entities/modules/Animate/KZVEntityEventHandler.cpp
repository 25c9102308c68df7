/*
 * Turns events named in animation data into sounds, effects and flags on the bound entity.
 * HandleEvent hashes the name, checks that enough parameters came with it and passes sound and
 * effect events to their own methods. Both of these check the entity again, as they can be called
 * directly. Init has to run first: until then, and after DeInit, HandleEvent finds no entity and
 * returns.
 */
#include "entities/modules/Animate/KZVEntityEventHandler.h"

#include <cstring>

#include "audio/MirelAudioManager.h"
#include "entities/Entity.h"
#include "entities/Enums/FXParams.h"
#include "entities/ManagerBlueprint.h"
#include "entities/modules/Animate/ModuleAnimateGeneric.h"
#include "foundation/core/ElfHash.h"
#include "foundation/services/PostOffice.h"

namespace Entities
{

namespace
{

constexpr u32 kAudioEvent = ELFHASH::BuildHash("wwise:audio");
constexpr u32 kInterruptEvent = ELFHASH::BuildHash("anim:interruptable");
constexpr u32 kThrowDiceEvent = ELFHASH::BuildHash("throw_dice");
constexpr u32 kFxListEvent = ELFHASH::BuildHash("fxlist");

// The interned copy of the name, made on its first use.
const std::string* InternBoneName(const char* name)
{
    // A deque keeps its elements in place when it grows at the end, so the pointers handed out
    // stay valid; in a vector, growth would move the strings.
    std::deque<std::string>& names = KZVEntityEventHandler::msBoneNamesP;
    for (const std::string& known : names)
    {
        if (known == name)
            return &known;
    }
    return &names.emplace_back(name);
}

} // namespace

void KZVEntityEventHandler::Init(Entity& entity, ModuleAnimateGeneric& animate)
{
    m_pEntity = &entity;
    m_pAnimate = &animate;
    // Looked up at each binding: a mailbox found once could be gone later.
    if (cMailbox* mailbox = gPostOffice.GetMailboxByName("kzvaudio");
        mailbox != nullptr && m_AudioMailboxHandle.mpMailbox == nullptr)
        (void)m_AudioMailboxHandle.Init(mailbox, false, true);
}

void KZVEntityEventHandler::DeInit()
{
    // Can run twice, as the destructor calls it too: the mailbox is unbound only while one is
    // held.
    m_pEntity = nullptr;
    m_pAnimate = nullptr;
    if (m_AudioMailboxHandle.mpMailbox != nullptr)
        (void)m_AudioMailboxHandle.Deinit();
    m_AudioMailboxHandle.Destroy();
}

void KZVEntityEventHandler::HandleEvent(char* name, ChrCntl_EventParamBlock* params)
{
    if (name == nullptr || params == nullptr || m_pEntity == nullptr)
        return;
    const u32 hash = ELFHASH::BuildHash(name);
    if (hash == 0)
        return;
    const u32 count = params->numParams;
    if (hash == kAudioEvent && count >= 1)
    {
        if (const char* sound = params->params[0].string)
            HandleAudioEvent(sound);
    }
    else if (hash == kInterruptEvent)
    {
        // Asks the entity for its active module, which need not be the m_pAnimate given to Init.
        if (auto* animate = dynamic_cast<ModuleAnimateGeneric*>(
                m_pEntity->FindModuleOfType(KindOf::KINDOF_ANIMATE, ModuleSearchType::MS_ACTIVE_ONLY, 0)))
            animate->m_IsInterruptable = true;
    }
    else if (hash == kThrowDiceEvent)
    {
        if (msThrowDice != nullptr)
            msThrowDice();
    }
    else if (hash == kFxListEvent && count >= 3)
    {
        // Parameters in order: effect name, bone name, force in percent.
        HandleFxListEvent(params->params[0].string, params->params[1].string, params->params[2].AsInt());
    }
    // "anim:character_in_air", "particle_trigger", "foot_fall" and "vodialog"
    // do nothing on an entity.
}

void KZVEntityEventHandler::HandleAudioEvent(const char* name)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr || m_pEntity == nullptr)
        return;
    // The entity's id is used as a sound object only while such a module is active; otherwise the
    // position alone is given.
    if (m_pEntity->FindModuleOfType(KindOf::KINDOF_SOUNDOBJECT, ModuleSearchType::MS_ACTIVE_ONLY, 0) !=
        nullptr)
        (void)audio->TriggerEvent(name, m_pEntity->GetId());
    else
        (void)audio->TriggerEventUsingTempObject(name, m_pEntity->GetPosition());
}

void KZVEntityEventHandler::HandleFxListEvent(const char* fxName, const char* boneName, s32 forcePercent)
{
    const ManagerBlueprint* blueprints = ManagerBlueprint::GetSingleton();
    if (fxName == nullptr || blueprints == nullptr || m_pEntity == nullptr)
        return;
    const Blueprint* blueprint = blueprints->GetBlueprintByName(fxName);
    if (blueprint == nullptr)
        return;
    // Clamped to 0 to 100: 150 becomes 100 and -5 becomes 0.
    const s32 force = forcePercent < 0 ? 0 : (forcePercent > 100 ? 100 : forcePercent);
    // A missing or empty bone name is passed as null, not interned.
    FXParams params(boneName != nullptr && boneName[0] != '\0' ? InternBoneName(boneName) : nullptr);
    params.SetParam(FXParamType::FORCE_PERCENT, force);
    blueprint->Execute(*m_pEntity, 0xFFFFFFFFu, &params);
}

} // namespace Entities
