// LoadVars: load and sendAndLoad read the host's answer into members through
// the interpreter's variable loading; send hands the members' text over.
#include <vector>

#include "uiruntime/KyvGlobalFunctions.h"
#include "uiruntime/KyvObject/KyvLoaders.h"
#include "uiruntime/KyvObject/KyvObjectMethods.h"
#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/KyvValue/KyvNativeHash.h"

namespace
{

KyvLoadVars* LoadVarsOf(KyvValue* pThis)
{
    // The kind is checked before the cast, since a script can call these methods on another
    // object. The methods then see null and answer false, or an empty text from toString.
    return pThis && pThis->GetKind() == KyvVFT_LoadVars && pThis->getIsDefined()
               ? static_cast<KyvLoadVars*>(pThis)
               : nullptr;
}

bool Kept(const JxStringC& name)
{
    // Used by both the encoding and the removal, so what is never sent is also never dropped.
    return name.EqualNoCase("__proto__") || name.EqualNoCase("prototype");
}

// Argument i as text, "" when not given.
JxStringC TextArg(int nParams, int i)
{
    JxStringC text;
    if (i < nParams)
        KyvArg(i)->toString(text);
    return text;
}

KyvValue* Load(KyvValue* pThis, int nParams)
{
    KyvLoadVars* lv = LoadVarsOf(pThis);
    if (!lv)
        return KyvBoolean::Create(false);
    // Cleared ahead of the argument check, so a refused call leaves "loaded" false.
    lv->iIsLoaded = 0;
    if (nParams != 1)
        return KyvBoolean::Create(false);
    // The url is copied to text before the members go, because the argument may itself be one of
    // them.
    const JxStringC url = TextArg(nParams, 0);
    KyvRemoveLoadedMembers(lv);
    loadVariables(lv, nullptr, &url);
    // Set once loadVariables has returned: "loaded" then says that the call came back, not that
    // any variable arrived.
    lv->iIsLoaded = 1;
    return KyvBoolean::Create(true);
}

KyvValue* Send(KyvValue* pThis, int nParams)
{
    KyvLoadVars* lv = LoadVarsOf(pThis);
    JxStringC text;
    // The members are turned into text before the host is called, so a failure here sends nothing.
    // Without a host callback the answer is still true.
    if (!lv || nParams < 1 || nParams > 3 || !KyvUrlEncodedMembers(lv, text))
        return KyvBoolean::Create(false);
    if (gKyvFuncs.pfnSendVariables)
        gKyvFuncs.pfnSendVariables(TextArg(nParams, 0).c_str(), TextArg(nParams, 1).c_str(),
                                   TextArg(nParams, 2).c_str(), text.c_str(), 0);
    return KyvBoolean::Create(true);
}

KyvValue* SendAndLoad(KyvValue* pThis, int nParams)
{
    KyvLoadVars* lv = LoadVarsOf(pThis);
    if (!lv)
        return KyvBoolean::Create(false);
    lv->iIsLoaded = 0;
    JxStringC text;
    if (nParams < 1 || nParams > 3 || !KyvUrlEncodedMembers(lv, text))
        return KyvBoolean::Create(false);
    // The second argument receives the variables if it has a member table; otherwise, or when it
    // is not given, the object loads into itself.
    KyvValue* target = nParams >= 2 ? KyvArg(1) : lv;
    if (!target->GetNativeHashVirtual())
        target = lv;
    // Held because the target may be reachable only through a member of lv, which the removal
    // below drops before the load uses it.
    target->AddRef();
    if (gKyvFuncs.pfnSendVariables)
        gKyvFuncs.pfnSendVariables(TextArg(nParams, 0).c_str(), "", TextArg(nParams, 2).c_str(), text.c_str(),
                                   1);
    KyvRemoveLoadedMembers(lv);
    // No url is passed, unlike in Load: the request already went out through pfnSendVariables.
    loadVariables(target, nullptr, nullptr);
    target->Release();
    lv->iIsLoaded = 1;
    return KyvBoolean::Create(true);
}

KyvValue* Bytes(bool bTotal)
{
    auto* fn = bTotal ? gKyvFuncs.pfnGetBytesTotal : gKyvFuncs.pfnGetBytesLoaded;
    // No object is named to the host, so every LoadVars gets the same count, and 0 without a
    // callback. As a float the answer is exact up to 16777216.
    const s32 n = fn ? fn(nullptr, KyvGetBytesEnum_LoadVars) : 0;
    return KyvNewFloat(static_cast<float>(n));
}

KyvValue* GetBytesTotal(KyvValue*, int)
{
    return Bytes(true);
}

KyvValue* GetBytesLoaded(KyvValue*, int)
{
    return Bytes(false);
}

KyvValue* ToString(KyvValue* pThis, int)
{
    JxStringC text;
    if (!KyvUrlEncodedMembers(LoadVarsOf(pThis), text))
        return KyvString::Create("");
    return KyvString::Create(text);
}

constexpr KyvMethodRow kMethods[] = {
    {"load", Load},
    {"send", Send},
    {"sendAndLoad", SendAndLoad},
    {"getBytesTotal", GetBytesTotal},
    {"getBytesLoaded", GetBytesLoaded},
    {"toString", ToString},
};
KyvNativeFunction* sSlots[std::size(kMethods)] = {};

} // namespace

int LoadVarsMembersIndex(const JxStringC& name)
{
    // The six rows give 1 to 6, and 7 and 8 follow as fixed numbers that objectMemberLookup
    // switches on. A new row in kMethods would reach 7, so both numbers must move with it.
    const int method = KyvFindMethod(kMethods, name, false);
    if (method >= 0)
        return method + 1;
    if (name == "loaded")
        return 7;
    if (name == "contentType")
        return 8;
    return 0;
}

bool KyvUrlEncodedMembers(const KyvValue* o, JxStringC& out)
{
    out = "";
    const KyvNativeHash* table = o ? o->GetNativeHashVirtual() : nullptr;
    // An object without a table counts as one without members: the text is empty and the call
    // succeeds.
    if (!table)
        return true;
    bool first = true;
    for (KyvHashItem* it = table->GetFirstItem(); it; it = table->GetNextItem(it))
    {
        if (Kept(it->Key) || !it->mValue)
            continue;
        JxStringC value;
        it->mValue->toString(value);
        // The first failed append stops the chain and leaves out half written, so it must not be
        // used after false. Skipped members leave no stray "&": a=1, __proto__ and b=x give
        // "a=1&b=x".
        if ((!first && !(out += "&")) || !(out += it->Key) || !(out += "=") || !(out += value))
            return false;
        first = false;
    }
    return true;
}

void KyvRemoveLoadedMembers(KyvValue* o)
{
    KyvNativeHash* table = o ? o->GetNativeHashVirtual() : nullptr;
    if (!table)
        return;
    std::vector<JxStringC> names;
    for (KyvHashItem* it = table->GetFirstItem(); it; it = table->GetNextItem(it))
        if (!Kept(it->Key))
            names.push_back(it->Key);
    for (const JxStringC& name : names)
        table->Unset(&name);
}

KyvLoadVars::KyvLoadVars() : KyvObject(KyvVFT_LoadVars, 8) {}

KyvLoadVars* KyvLoadVars::Create()
{
    return new KyvLoadVars();
}

KyvValue* KyvLoadVars::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (!pName)
        return nullptr;
    // These names are answered before the ordinary members: a loaded variable called "loaded" is
    // stored and sent on, but this lookup reads the flag instead.
    switch (LoadVarsMembersIndex(*pName))
    {
    case 0:
        break;
    case 7:
        return KyvBoolean::Create(iIsLoaded != 0);
    case 8:
        return KyvString::Create("application/x-www-form-urlencoded");
    default:
        return KyvRowMethod(kMethods, sSlots, KyvFindMethod(kMethods, *pName, false));
    }
    return KyvObject::objectMemberLookup(pThis, pName);
}

void KyvLoadVars::CleanNativeFunctions()
{
    KyvReleaseSharedMethods(sSlots, static_cast<int>(std::size(sSlots)));
}
