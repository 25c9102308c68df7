/*
 * Routes named animation events to a placed object's plugins. Each event name is hashed and
 * compared with two hashes built at compile time; a match either sets a flag on the object's
 * PluginAnimate or unpacks four parameters into an effect request for that plugin's m_TarskModule.
 * The plugins are looked up through gHybridManager at each event and not kept, so the object
 * pointer from Init is the handler's way to them. Footfall effects also draw on msSeed, which all
 * handlers share.
 */
#include "hybrids/KZVEventHandler.h"

#include <cstdio>
#include <cstring>

#include "effects/Vraners/ParticleWaveForm.h"
#include "foundation/core/ElfHash.h"
#include "foundation/services/PostOffice.h"
#include "hybrids/HybridManager.h"
#include "hybrids/PluginAnimate.h"
#include "hybrids/PluginInteraction.h"

namespace
{

constexpr u32 kInterruptEvent = ELFHASH::BuildHash("anim:interrupt");
constexpr u32 kTarskEvent = ELFHASH::BuildHash("particle_trigger");

const char* StringParam(const ChrCntl_EventParamBlock& params, u32 index)
{
    return params.params[index].string;
}

} // namespace

void KZVEventHandler::Init(Hybrid& object)
{
    mpHybrid = &object;
    // Looked up at each binding: a mailbox found once could be gone later.
    if (cMailbox* mailbox = gPostOffice.GetMailboxByName("kzvaudio");
        mailbox != nullptr && mAudioMailboxHandle.mpMailbox == nullptr)
        (void)mAudioMailboxHandle.Init(mailbox, false, true);
}

void KZVEventHandler::DeInit()
{
    // A handler that found no mailbox has nothing to deinitialise. The destructor calls DeInit
    // too, so this can run twice.
    if (mAudioMailboxHandle.mpMailbox != nullptr)
        (void)mAudioMailboxHandle.Deinit();
    mAudioMailboxHandle.Destroy();
}

void KZVEventHandler::HandleEvent(char* name, ChrCntl_EventParamBlock* params)
{
    if (name == nullptr || params == nullptr)
        return;
    const u32 hash = ELFHASH::BuildHash(name);
    if (hash == 0)
        return;
    if (hash == kInterruptEvent)
    {
        if (auto* animate = static_cast<PluginAnimate*>(
                mpHybrid != nullptr ? gHybridManager.GetpPlugin(mpHybrid, PluginAnimate::kEnum) : nullptr))
            animate->m_IsInterruptable = true;
    }
    else if (hash == kTarskEvent && params->numParams >= 4)
    {
        // In order: effect name, action, bone, attached. The count was tested because all four are
        // read by index.
        HandleTarskEvent(StringParam(*params, 0), params->params[1].AsInt(), StringParam(*params, 2),
                         params->params[3].AsInt());
    }
    // "seed:audio" plays nothing on a placed object.
}

const char* KZVEventHandler::SurfaceSuffix(u32 collisionId)
{
    // Ids of 22 and above take entry 0, so 30 gives "OLD_SYSTEM"; id 10 has no suffix.
    static constexpr const char* kSuffixes[] = {
        "OLD_SYSTEM", "DUSTLIGHT", "DUSTLIGHT", "DUSTLIGHT", "DUSTLIGHT", "GRASS",
        "GRASS",      "SWAMP",     "DUSTLIGHT", "DUSTLIGHT", nullptr,     "DUSTLIGHT",
        "DUSTHEAVY",  "DUSTLIGHT", "DUSTLIGHT", "DUSTHEAVY", "DUSTLIGHT", "DUSTLIGHT",
        "GRASS",      "DUSTLIGHT", "DUSTLIGHT", "SYSTEM",
    };
    constexpr u32 kCount = sizeof(kSuffixes) / sizeof(kSuffixes[0]);
    return kSuffixes[collisionId < kCount ? collisionId : 0];
}

void KZVEventHandler::HandleTarskEvent(const char* effect, s32 action, const char* bone, s32 attached)
{
    if (mpHybrid == nullptr || effect == nullptr)
        return;
    auto* animate = static_cast<PluginAnimate*>(gHybridManager.GetpPlugin(mpHybrid, PluginAnimate::kEnum));
    if (animate == nullptr)
        return;
    f32 weight = 0.0f;
    char named[256];
    const char* name = effect;
    if (std::strncmp(effect, "EL_FF", 5) == 0)
    {
        // The stepped seed is written back, so footfalls of all objects continue one sequence.
        cParticleRandomSeed seed;
        seed.mSeed = msSeed;
        seed.Step();
        weight = seed.Build(0.0f, 1.0f);
        msSeed = seed.mSeed;
        // Without a physics plugin the effect goes out under its plain name.
        if (auto* physics =
                static_cast<PluginPhysics*>(gHybridManager.GetpPlugin(mpHybrid, PluginPhysics::kEnum)))
        {
            const char* suffix = SurfaceSuffix(physics->GetLastCollisionId());
            if (suffix == nullptr)
                return;
            std::snprintf(named, sizeof(named), "%s_%s", effect, suffix);
            name = named;
        }
    }
    // The flag is passed inverted: attached 0 arrives as true.
    animate->m_TarskModule.ReceiveTarskEvent(mpHybrid, name, action, bone, attached == 0, weight);
}
