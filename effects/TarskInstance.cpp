/*
 * Binds one playable effect to the loading of its file and hands loaded effect files to the
 * effects runtime. The handler's Init turns file bytes into a definition and leaves its address in
 * the file's first word; OnLoad reads that word back to find the definition. Switching on and
 * loading may come in either order: FLAG_ON remembers the wish, and whichever of SetTrigger and
 * OnLoad comes second makes the effect. Update then ends it by time.
 */
#include "effects/TarskInstance.h"

#include "foundation/core/ByteReader.h"
#include "foundation/core/Trace.h"
#include "platform/os/OS.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

cTarskLebHandler cTarskLebHandler::mSingleton;
cTarskLefHandler cTarskLefHandler::mSingleton;

cTarskInstance::~cTarskInstance()
{
    // Done here and not left to the base class, because once this destructor has finished an
    // unload call could no longer reach this class's OnUnLoad.
    Withdraw();
    ClearFlags(0xFFFFFFu);
}

void cTarskInstance::Init()
{
    if (mpLocator != nullptr || mpScaler != nullptr || mpTrigger != nullptr || GetFlags() != 0)
        DeInit();
    mpEff = nullptr;
    mpDef = nullptr;
    // Clears the whole word, filter tag included, where DeInit's mask 0xFFFFFF spares the top 8
    // bits: 0x05000002 becomes 0x05000000 there and 0 here.
    mFilterTagFlags = 0;
    mDuration = mParticleDuration = 0.0f;
}

void cTarskInstance::DeInit()
{
    EffectDestantiate();
    Withdraw();
    ClearFlags(0xFFFFFFu);
}

void cTarskInstance::Request(const cPloskFileIdentifier& id)
{
    // Leaving the earlier asset first keeps the instance a client of one asset at a time.
    Withdraw();
    SetFlags(FLAG_REQUESTED);
    (void)gPloskAssetManager.AssetClientAdd(this, &id);
}

void cTarskInstance::Withdraw()
{
    if ((GetFlags() & FLAG_REQUESTED) == 0)
        return;
    // Taking the client out tells it of the unload when the asset is loaded.
    gPloskAssetManager.AssetClientRemove(this);
    ClearFlags(FLAG_REQUESTED);
}

void cTarskInstance::SetLef(u32 nameHash)
{
    cPloskFileIdentifier id;
    id.SetFileName(nameHash, "LEF");
    Request(id);
}

void cTarskInstance::SetLefName(const char* name)
{
    if (name == nullptr)
        return;
    // The request goes by the name's hash alone: the asset list keeps the
    // identifier, and the name (an animation event's string in its bank, a
    // name built for the call) need not outlive the call.
    cPloskFileIdentifier named;
    named.SetFileName(name, "LEF");
    SetLef(named.mNameHash);
}

bool cTarskInstance::OnLoad(void* data, u32 size, const cPloskFileIdentifier*)
{
    if (data == nullptr)
        return true;
    mpDef = size >= 4 ? cTarskFX::FindDefinition(Bytes::LoadBE32(static_cast<const u8*>(data))) : nullptr;
    mDuration = cTarskFX::DefinitionGetEmitterDuration(mpDef);
    mParticleDuration = cTarskFX::DefinitionGetElementDuration(mpDef);
    // No time is passed to OnLoad, so the trigger cannot be started here; Update does it.
    if ((GetFlags() & FLAG_ON) != 0 && mpDef != nullptr)
        EffectInstantiate();
    return true;
}

bool cTarskInstance::OnUnLoad(void*, u32, const cPloskFileIdentifier*)
{
    // FLAG_ON is left set, so a later OnLoad makes the effect again.
    EffectDestantiate();
    mpDef = nullptr;
    return true;
}

void cTarskInstance::EffectInstantiate()
{
    if (mpLocator == nullptr)
        mpLocator = cTarskFX::LocatorRegister(nullptr);
    if (mpTrigger == nullptr)
        mpTrigger = cTarskFX::TriggerRegister(nullptr);
    if (mpScaler == nullptr)
        mpScaler = cTarskFX::ScalerRegister(nullptr);
    mpEff = cTarskFX::EffectCreate(mpDef, mpLocator, mpScaler, mpTrigger, GetFilterTag());
}

void cTarskInstance::EffectDestantiate()
{
    // The effect goes first because it was created with pointers to the three sources released
    // after it.
    cTarskFX::EffectDestroy(mpEff);
    cTarskFX::LocatorUnRegister(mpLocator);
    cTarskFX::ScalerUnRegister(mpScaler);
    cTarskFX::TriggerUnRegister(mpTrigger);
    mpEff = nullptr;
    mpLocator = nullptr;
    mpScaler = nullptr;
    mpTrigger = nullptr;
}

void cTarskInstance::SetTrigger(u32 on, const cTime& time)
{
    if (on != 0)
    {
        SetFlags(FLAG_ON);
        if (mpEff == nullptr && mpDef != nullptr)
            EffectInstantiate();
    }
    else
        ClearFlags(FLAG_ON);
    // Switching off destroys nothing: Update keeps the effect until mParticleDuration has passed
    // since mTimeStop.
    cTarskFX::TriggerUpdate(mpTrigger, on, time);
}

void cTarskInstance::SetLocator(const cMatrix& matrix, const cTime& time)
{
    if (mpLocator == nullptr)
        return;
    SetFlags(FLAG_PLACED);
    cTarskFX::LocatorUpdate(mpLocator, matrix, time);
}

bool cTarskInstance::IsWaitingForItsFile() const
{
    const u32 flags = GetFlags();
    // FLAG_PLACED is in the mask but not in the expected value, so it must be clear: flags 0x3
    // pass, 0x7 do not.
    return (flags & (FLAG_ON | FLAG_REQUESTED | FLAG_PLACED)) == (FLAG_ON | FLAG_REQUESTED) && !IsLoaded() &&
           mpDef == nullptr;
}

bool cTarskInstance::IsMadeOnArrival() const
{
    return (GetFlags() & FLAG_ON) != 0 && mpEff != nullptr && mpTrigger != nullptr && !GetIsOn();
}

void cTarskInstance::Update(const cTime& time)
{
    if (mpEff == nullptr || mpTrigger == nullptr)
        return;
    if (mpTrigger->mFlag == 0 && (GetFlags() & FLAG_ON) != 0)
        SetTrigger(1, time);
    if (mpTrigger->mFlag != 0)
    {
        const f32 s = time.GetTimeDiffSeconds(mpTrigger->mTimeStart);
        // A negative mDuration never ends a running effect. With 3.0, s = 3.0 stays and s = 3.1 is
        // destroyed. FLAG_ON stays set, but with mpEff null Update returns at once, so a finished
        // effect is not restarted here.
        if (mDuration >= 0.0f && (s < 0.0f || s > mDuration))
            EffectDestantiate();
    }
    else
    {
        const f32 s = time.GetTimeDiffSeconds(mpTrigger->mTimeStop);
        if (s < 0.0f || s > mParticleDuration)
            EffectDestantiate();
    }
}

bool cTarskEffectHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    // Too short to hold even the definition's word: not loaded (so never
    // unloaded either).
    if (data == nullptr || size < 4)
        return false;
    const cTarskEffectDefinition* definition = cTarskFX::BinLoad(data, size);
    if (definition == nullptr)
    {
        const char* name = file != nullptr && file->mpFileName != nullptr ? file->mpFileName : "?";
        const u32 hash = file != nullptr ? file->mNameHash : 0u;
        if (Trace::Enabled(Trace::kWorld))
            Trace::Line(Trace::kWorld, "effect \"%s\" (%08x) refused: %s", name, hash,
                        cTarskFX::GetLastLoadStatus());
        else
            OSReport("effects: effect \"%s\" (%08x) refused: %s\n", name, hash,
                     cTarskFX::GetLastLoadStatus());
    }
    // Written only after BinLoad has read the data, as it overwrites the file's first word. A
    // refused file still returns true and carries 0.
    Bytes::StoreBE32(static_cast<u8*>(data), definition != nullptr ? definition->GetAddress() : 0u);
    return true;
}

bool cTarskEffectHandler::DeInit(void* data, u32, const cPloskFileIdentifier*)
{
    if (data != nullptr)
        cTarskFX::BinUnLoad(cTarskFX::FindDefinition(Bytes::LoadBE32(static_cast<const u8*>(data))));
    return true;
}
