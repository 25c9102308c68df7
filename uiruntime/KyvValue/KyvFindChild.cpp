// Name resolution on a value, "super", and class registration.
#include <cstdlib>
#include <cstring>
#include <new>

#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/KyvValue/KyvValueStack.h"
#include "uiruntime/Movie/KyvCIH.h"

namespace
{
enum Special
{
    kNotSpecial,
    kTarget,
    kThis,
    kRoot,
    kKey,
    kMath,
    kLevel,
    kParent,
    kExtern,
    kSuper,
    kGlobal,
    kMouse,
    kString,
    kStage,
    kAlternateInput,
    kKyvUtil,
};

// The special names match exactly (case-sensitive); "_level0" to "_level24".
// Most names are not special: the first byte and the length reject them
// before any text is compared.
Special SpecialIndex(const JxStringC& name, long& level)
{
    const char* text = name.c_str();
    const u32 n = name.GetLength();
    // The length is compared first, so memcmp stays within both texts.
    auto is = [&](const char* special, u32 length)
    { return n == length && std::memcmp(text, special, n) == 0; };
    switch (text[0])
    {
    case '_':
        // At least 7 characters means that one digit or more follows the prefix. A second digit is
        // accepted only after 1 or 2, so "_level07" and "_level25" are ordinary names.
        if (n >= 7 && n <= 8 && std::memcmp(text, "_level", 6) == 0)
        {
            const char* d = text + 6;
            const bool one = n == 7 && d[0] >= '0' && d[0] <= '9';
            const bool two = n == 8 && ((d[0] == '1' && d[1] >= '0' && d[1] <= '9') ||
                                        (d[0] == '2' && d[1] >= '0' && d[1] <= '4'));
            if (!one && !two)
                return kNotSpecial;
            // level is written only on this path, so the caller may use it only with kLevel.
            // "_level17" gives 1 * 10 + 7 = 17.
            level = one ? d[0] - '0' : (d[0] - '0') * 10 + (d[1] - '0');
            return kLevel;
        }
        if (is("_target", 7))
            return kTarget;
        if (is("_root", 5))
            return kRoot;
        if (is("_parent", 7))
            return kParent;
        if (is("_global", 7))
            return kGlobal;
        return kNotSpecial;
    case 't':
        return is("this", 4) ? kThis : kNotSpecial;
    case 'K':
        return is("Key", 3) ? kKey : is("KyvUtil", 7) ? kKyvUtil : kNotSpecial;
    case 'M':
        return is("Math", 4) ? kMath : is("Mouse", 5) ? kMouse : kNotSpecial;
    case 'e':
        return is("extern", 6) ? kExtern : kNotSpecial;
    case 's':
        return is("super", 5) ? kSuper : kNotSpecial;
    case 'S':
        return is("String", 6) ? kString : is("Stage", 5) ? kStage : kNotSpecial;
    case 'A':
        return is("AlternateInput", 14) ? kAlternateInput : kNotSpecial;
    default:
        return kNotSpecial;
    }
}

KyvValue* TopOf(const KyvValuePtrStack* stack)
{
    return stack ? stack->at(0) : nullptr;
}

// True when target is found along from's __proto__ chain (bounded).
bool InProtoChain(const KyvValue* from, const KyvValue* target)
{
    // from itself is not compared, so callers test for equality first where it matters. The bound
    // ends the walk on a chain that loops back on itself. A null target cannot match, because a
    // missing link ends the walk before the comparison.
    const KyvValue* v = from;
    for (u32 n = 0; v && n < KyvHostLimits::kMaxProtoChain; ++n)
    {
        KyvNativeHash* table = v->GetNativeHashVirtual();
        if (!table || !table->mp__proto__)
            return false;
        v = table->mp__proto__;
        if (v == target)
            return true;
    }
    return false;
}

// Null stands alike for no value, no table and no link, so callers can chain calls without testing
// between them.
KyvValue* ProtoLinkOf(const KyvValue* v)
{
    KyvNativeHash* table = v ? v->GetNativeHashVirtual() : nullptr;
    return table ? table->mp__proto__ : nullptr;
}

// Picks among the receiver R, the top T of the this stack and the top W of the with stack. W wins
// when it is T or inherits from T, then R when it inherits from T; otherwise the answer is T. With
// no this stack the answer is null, unless a null R matched first, which gives null as well.
KyvValue* ResolveThis(KyvValue* R)
{
    KyvValue* T = TopOf(gKyvInterpreterView.thisStack);
    if (R == T)
        return T;
    KyvValue* W = TopOf(gKyvInterpreterView.withStack);
    if (W && W->getIsDefined())
    {
        if (W == T)
            return W;
        if (InProtoChain(W, T))
            return W;
    }
    if (InProtoChain(R, T))
        return R;
    return T;
}

// Works from the current this value T, not from R, and answers with either its first prototype
// link P or the link after it. A null T has no link, so the first test also guards the uses of T
// below.
KyvValue* ResolveSuper(KyvValue* R)
{
    KyvValue* T = TopOf(gKyvInterpreterView.thisStack);
    KyvValue* P = ProtoLinkOf(T);
    if (!P)
        return gpUndefinedValue;
    // Here a missing second link falls back to P, while the later branches answer undefined in
    // that case.
    if (T != R && !T->isCIH(true) && T->isMCInParentChain())
    {
        if (T->GetKind() == KyvVFT_Object && T->getIsDefined() && T->c_object()->GetIsInMainInst())
            if (KyvValue* next = ProtoLinkOf(P))
                return next;
        return P;
    }
    if (T->GetKind() == KyvVFT_Prototype && T->getIsDefined())
        return P;
    if (P->GetKind() == KyvVFT_Prototype && P->getIsDefined() && P->c_prototype()->mp__constructor__)
    {
        // The clip form of this rule (a clip outside its constructor) comes
        // with the clip class.
        if (TopOf(gKyvInterpreterView.withStack) == T && T->GetKind() == KyvVFT_Object && T->GetHasClass())
        {
            KyvValue* next = ProtoLinkOf(P);
            return next ? next : gpUndefinedValue;
        }
        return P;
    }
    KyvValue* next = ProtoLinkOf(P);
    return next ? next : gpUndefinedValue;
}

// Null when the host has set no callback for levels.
KyvValue* LevelClip(long level)
{
    return gKyvInterpreterView.pfnAnimationAtLevel ? gKyvInterpreterView.pfnAnimationAtLevel(level) : nullptr;
}
} // namespace

// Special names are settled before any table is searched, so a member called "Key" or "this" is
// not found through here. Ordinary lookup starts at pWith when it is given, else at this value,
// while "this" and "super" are resolved from the receiver itself.
KyvValue* KyvValue::findChild(const JxStringC* pName, KyvValue* pWith, bool)
{
    if (!pName)
        return nullptr;
    KyvValue* R = this;
    KyvValue* V = pWith ? pWith : R;
    long level = 0;
    switch (SpecialIndex(*pName, level))
    {
    case kThis:
        return ResolveThis(R);
    case kRoot:
        // The choices run from the nearest to the most general: the clip's own root, another clip
        // value itself, the current parent animation, then level 0.
        if (V->GetKind() == KyvVFT_CharacterInstHandle)
            return static_cast<KyvCIH*>(V)->GetRoot();
        if (V->isCIH(true))
            return V;
        if (gKyvInterpreterView.pfnCurrentParentAnim)
            if (KyvValue* anim = gKyvInterpreterView.pfnCurrentParentAnim(); anim && anim->isCIH(true))
                return anim;
        return LevelClip(0);
    case kLevel:
        return LevelClip(level);
    case kParent:
        // Only clips have a parent; a level root and the empty clip have none.
        if (V->GetKind() == KyvVFT_CharacterInstHandle)
            return static_cast<KyvCIH*>(V)->GetParent();
        return nullptr;
    case kKey:
        return gpGlobalKeyObject;
    case kMath:
        return gpGlobalMathObject;
    case kMouse:
        return gpGlobalMouseObject;
    case kStage:
        return gpGlobalStageObject;
    case kString:
        return gpGlobalStringObject;
    case kExtern:
        return gpExternValue;
    case kGlobal:
        return gpGlobalGlobalObject;
    case kKyvUtil:
        return gpUndefinedValue; // quirk: the name resolves to undefined
    // These names are recognised but end the search: no table is asked for them.
    case kTarget:
    case kAlternateInput:
        return nullptr;
    case kSuper:
        return ResolveSuper(R);
    case kNotSpecial:
        break;
    }
    // An undefined start value ends the search before the global tables, so even a global name is
    // not found from it.
    if (!V->getIsDefined())
        return nullptr;
    KyvNativeHash* H = V->GetNativeHashVirtual();
    // The first table that has the name wins, so a member hides one of the same name further up.
    // The bound stops a chain that loops.
    for (u32 n = 0; H && n < KyvHostLimits::kMaxProtoChain; ++n)
    {
        if (KyvValue* found = H->Lookup(pName))
            return found;
        if (!H->mp__proto__)
            break;
        H = H->mp__proto__->GetNativeHashVirtual();
    }
    if (gpGlobalExtensionObject)
        if (KyvValue* found = gpGlobalExtensionObject->Lookup(pName))
            return found;
    // The global object is skipped only when pWith is given and is the receiver itself. For a name
    // held only by the global object, findChild(name, nullptr) finds it, but passing the receiver
    // as pWith gives null.
    if ((!pWith || pWith != R) && gpGlobalGlobalObject)
        return gpGlobalGlobalObject->Lookup(pName);
    return nullptr;
}

// Script function that takes a name and a class and answers a boolean. A wrong argument count, a
// name that is not a string or a failed allocation gives false and leaves the table as it was.
KyvValue* _gObjRegistrationFunc(KyvValue*, int nParams)
{
    if (nParams != 2)
        return KyvBoolean::Create(false);
    KyvValue* name = KyvNativeArgument(0, nParams);
    KyvValue* cls = KyvNativeArgument(1, nParams);
    if (!name->isString())
        return KyvBoolean::Create(false);
    // The table is made on first use, even when that call only removes a name.
    if (!gpObjRegistrationHash)
    {
        void* block = KyvNonGCAlloc(sizeof(KyvNativeHash));
        if (!block)
            return KyvBoolean::Create(false);
        gpObjRegistrationHash = new (block) KyvNativeHash(8);
    }
    const JxStringC& text = name->c_string()->str;
    // A second argument of kind None removes the registration. The answer is true whether or not
    // the name was registered.
    if (cls->GetKind() == KyvVFT_None)
    {
        gpObjRegistrationHash->Unset(&text);
    }
    else
    {
        gpObjRegistrationHash->Set(&text, cls);
        cls->SetClassName(text.c_str());
    }
    return KyvBoolean::Create(true);
}
