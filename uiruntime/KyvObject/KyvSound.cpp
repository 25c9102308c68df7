// Sound: attachSound finds an export of the clip's movie by name (without
// regard to case; the first equal name ends the search, sound or not), start
// hands the attached sound to the host, stop does nothing.
#include "uiruntime/Display/KyvCharacter.h"
#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/KyvObject/KyvObjectMethods.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{

// Answers null unless pThis is a defined Sound, which makes the cast valid; both AttachSound and
// Start rely on it.
KyvSound* SoundOf(KyvValue* pThis)
{
    return pThis && pThis->GetKind() == KyvVFT_Sound && pThis->getIsDefined() ? static_cast<KyvSound*>(pThis)
                                                                              : nullptr;
}

// Each check that fails returns before the sound is touched, so a failed attach keeps the sound
// attached earlier.
KyvValue* AttachSound(KyvValue* pThis, int nParams)
{
    KyvSound* s = SoundOf(pThis);
    if (!s || nParams < 1 || !s->pClip || s->pClip->GetKind() != KyvVFT_CharacterInstHandle ||
        !s->pClip->getIsDefined())
        return gpUndefinedValue;
    const KyvFile* file = static_cast<KyvCIH*>(s->pClip)->GetFile();
    if (!file)
        return gpUndefinedValue;
    // Declared outside the call because name may point into it and has to last until the search is
    // done.
    JxStringC buf;
    const JxStringC* name = KyvArg(0)->Get_ToString(buf);
    const char* exportName = nullptr;
    // quirk: the first export of an equal name ends the search, sound or not
    const u32 character = file->FindExport(name->c_str(), true, &exportName);
    if (!character || !exportName)
        return gpUndefinedValue;
    // The type is checked before kSoundId is read, because that field has a meaning only in a
    // sound character.
    const KyvCharacter c(character);
    if (c.GetType() != KyvCharacterType_Sound)
        return gpUndefinedValue;
    s->zID = static_cast<KyvHandle>(c.W(KyvLayout::kSoundId));
    // The name kept is the export's own spelling, not the script's: asking for "BOOM" when the
    // export is "Boom" stores "Boom", which Start later passes to the host.
    s->szName = exportName;
    return gpUndefinedValue;
}

// An empty szName means that nothing is attached. The arguments are ignored, and a host without
// the callback makes this a no-op.
KyvValue* Start(KyvValue* pThis, int)
{
    KyvSound* s = SoundOf(pThis);
    if (s && !s->szName.IsEmpty() && gKyvFuncs.pfnStartSound)
        gKyvFuncs.pfnStartSound(s->zID, s->szName.c_str());
    return gpUndefinedValue;
}

KyvValue* Stop(KyvValue*, int)
{
    return gpUndefinedValue;
}

constexpr KyvMethodRow kMethods[] = {
    {"attachSound", AttachSound},
    {"start", Start},
    {"stop", Stop},
};
KyvNativeFunction* sSlots[std::size(kMethods)] = {};

} // namespace

KyvSound::KyvSound() : KyvObject(KyvVFT_Sound, 8) {}

// Another kind of value, or null, still gives a Sound, on which attachSound answers undefined.
KyvSound* KyvSound::Create(KyvValue* clip)
{
    KyvSound* s = new KyvSound();
    if (s && clip && clip->GetKind() == KyvVFT_CharacterInstHandle)
    {
        clip->AddRef();
        s->pClip = clip;
    }
    return s;
}

// Names must match in case here, unlike those of Color: "Start" is not found in the table and goes
// on to the base lookup.
KyvValue* KyvSound::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (pName)
        if (KyvNativeFunction* fn = KyvRowMethod(kMethods, sSlots, KyvFindMethod(kMethods, *pName, false)))
            return fn;
    return KyvObject::objectMemberLookup(pThis, pName);
}

void KyvSound::RegisterReferences()
{
    KyvObject::RegisterReferences();
    RegisterReference(this, pClip, "KyvSound::pClip", 1);
}

void KyvSound::DestroyGCPointers()
{
    // Cleared before Release so that a nested or repeated call finds nothing left to release.
    KyvValue* held = pClip;
    pClip = nullptr;
    if (held)
        held->Release();
    KyvObject::DestroyGCPointers();
}

void KyvSound::CleanNativeFunctions()
{
    KyvReleaseSharedMethods(sSlots, static_cast<int>(std::size(sSlots)));
}
