// Color: setRGB, getRGB, getTransform and setTransform on the colour
// transform of a sprite clip or a dynamic text field. Method names match
// without regard to case. Channels are the packed ones of the colour
// transform: 0 alpha, 1 red, 2 green, 3 blue; a multiplier of 255 is 1.
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/KyvObject/KyvObjectMethods.h"
#include "uiruntime/Movie/KyvCIH.h"

namespace
{

// The clip a colour object controls, when it is still on the stage.
KyvCIH* TargetOf(KyvValue* pThis)
{
    // The kind is tested before the cast, since pThis can be a value of another kind; callers turn
    // the null answer into undefined.
    if (!pThis || pThis->GetKind() != KyvVFT_ScriptColour || !pThis->getIsDefined())
        return nullptr;
    KyvValue* t = static_cast<KyvScriptColour*>(pThis)->pSprite;
    if (!t || !t->getIsDefined() || t->GetKind() != KyvVFT_CharacterInstHandle)
        return nullptr;
    KyvCIH* clip = static_cast<KyvCIH*>(t);
    // The three methods that touch the clip use GetCharacterInst() without testing it again, so a
    // clip without a character instance has to be refused here.
    return clip->GetCharacterInst() ? clip : nullptr;
}

// Paints the clip in one flat colour: each colour multiplier becomes 0 and each addend a byte of
// the argument, so nothing of the clip's own red, green and blue is left. Alpha (channel 0) keeps
// its values because the loop starts at 1. For 0xFF8000 the shifts 16, 8 and 0 give the addends
// 255, 128 and 0.
KyvValue* SetRGB(KyvValue* pThis, int nParams)
{
    KyvCIH* clip = TargetOf(pThis);
    if (!clip || nParams < 1)
        return gpUndefinedValue;
    KyvCXForm* cx = clip->GetCharacterInst()->GetColorMatrixWritable();
    if (!cx)
        return gpUndefinedValue;
    const u32 rgb = static_cast<u32>(KyvArg(0)->toInteger());
    for (u32 ch = 1; ch <= 3; ++ch)
    {
        cx->scale.SetValue(ch, 0);
        cx->translate.SetValue(ch, static_cast<s32>((rgb >> (8 * (3 - ch))) & 0xFFu));
    }
    // Set only once the transform has been written; the early returns leave it alone.
    clip->mbASChange = true;
    return gpUndefinedValue;
}

// Packs the three colour addends and ignores the multipliers, so it gives back what setRGB stored:
// addends 255, 128 and 0 answer 0xFF8000.
KyvValue* GetRGB(KyvValue* pThis, int)
{
    KyvCIH* clip = TargetOf(pThis);
    if (!clip)
        return gpUndefinedValue;
    const KyvCXForm& cx = clip->GetCharacterInst()->GetColorMatrixConst();
    return KyvNewInt(static_cast<s32>((cx.translate.GetValue(1) << 16) | (cx.translate.GetValue(2) << 8) |
                                      cx.translate.GetValue(3)));
}

// Ties one member of a transform object to one number of the colour transform: bAddend picks
// translate over scale, and channel is the packed index.
struct Channel
{
    const char* name;
    bool bAddend;
    u32 channel;
};
// GetTransform and SetTransform both walk this table, so the object one answers can be handed to
// the other unchanged.
constexpr Channel kChannels[] = {{"ra", false, 1}, {"rb", true, 1}, {"ga", false, 2}, {"gb", true, 2},
                                 {"ba", false, 3}, {"bb", true, 3}, {"aa", false, 0}, {"ab", true, 0}};

// Answers a new object with all eight numbers as they are stored. Changing that object does
// nothing to the clip until it is passed to setTransform.
KyvValue* GetTransform(KyvValue* pThis, int nParams)
{
    KyvCIH* clip = TargetOf(pThis);
    if (!clip || nParams != 0)
        return gpUndefinedValue;
    const KyvCXForm& cx = clip->GetCharacterInst()->GetColorMatrixConst();
    KyvObject* o = KyvNewPlainObject();
    // Null here means no memory, while a wrong call answers undefined.
    if (!o)
        return nullptr;
    for (const Channel& c : kChannels)
        KyvSetMember(o, c.name,
                     KyvNewInt(static_cast<s32>(c.bAddend ? cx.translate.GetValue(c.channel)
                                                          : cx.scale.GetValue(c.channel))));
    return o;
}

// Changes only the numbers the argument names: an object holding just rb = 50 sets the red addend
// to 50 and leaves the other seven as they were.
KyvValue* SetTransform(KyvValue* pThis, int nParams)
{
    KyvCIH* clip = TargetOf(pThis);
    if (!clip || nParams < 1)
        return gpUndefinedValue;
    KyvValue* from = KyvArg(0);
    if (from->GetKind() != KyvVFT_Object || !from->getIsDefined())
        return gpUndefinedValue;
    KyvCXForm* cx = clip->GetCharacterInst()->GetColorMatrixWritable();
    if (!cx)
        return gpUndefinedValue;
    // Without a table no name is found, so the loop changes nothing, yet the clip is still marked
    // as changed.
    const KyvNativeHash* table = KyvTableOf(from);
    for (const Channel& c : kChannels)
    {
        const JxStringC name(c.name);
        KyvValue* v = table ? table->Lookup(&name) : nullptr;
        if (!v)
            continue;
        if (c.bAddend)
            cx->translate.SetValue(c.channel, v->toInteger());
        else
            cx->scale.SetValue(c.channel, v->toInteger());
    }
    clip->mbASChange = true;
    return gpUndefinedValue;
}

// A row's position is also its index in sSlots, which takes its size from this table.
constexpr KyvMethodRow kMethods[] = {
    {"setRGB", SetRGB},
    {"getRGB", GetRGB},
    {"getTransform", GetTransform},
    {"setTransform", SetTransform},
};
KyvNativeFunction* sSlots[std::size(kMethods)] = {};

} // namespace

KyvScriptColour::KyvScriptColour() : KyvObject(KyvVFT_ScriptColour, 8) {}

// A target that is not a defined sprite, animation or text clip still gives a colour object, but
// one that takes no hold on the target.
KyvScriptColour* KyvScriptColour::Create(KyvValue* target)
{
    KyvScriptColour* c = new KyvScriptColour();
    if (!c)
        return nullptr;
    if (target && target->GetKind() == KyvVFT_CharacterInstHandle && target->getIsDefined())
    {
        const KyvCIH::Type type = static_cast<KyvCIH*>(target)->GetType();
        if (type == KyvCIH::kSprite || type == KyvCIH::kAnimation || type == KyvCIH::kText)
        {
            // This hold is given back in DestroyGCPointers.
            target->AddRef();
            c->pSprite = target;
        }
    }
    return c;
}

// The method table is searched first, so a member stored under a method's name, in whatever case,
// does not hide the method.
KyvValue* KyvScriptColour::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (pName)
        if (KyvNativeFunction* fn = KyvRowMethod(kMethods, sSlots, KyvFindMethod(kMethods, *pName, true)))
            return fn;
    return KyvObject::objectMemberLookup(pThis, pName);
}

void KyvScriptColour::RegisterReferences()
{
    KyvObject::RegisterReferences();
    RegisterReference(this, pSprite, "KyvScriptColour::pSprite", 1);
}

void KyvScriptColour::DestroyGCPointers()
{
    // The field is cleared before the release, so code that runs during Release, or a second call
    // of this method, finds null and cannot release the clip twice.
    KyvValue* held = pSprite;
    pSprite = nullptr;
    if (held)
        held->Release();
    KyvObject::DestroyGCPointers();
}

void KyvScriptColour::CleanNativeFunctions()
{
    KyvReleaseSharedMethods(sSlots, static_cast<int>(std::size(sSlots)));
}
