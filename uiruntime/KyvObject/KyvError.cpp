// Error (message and name) and the String object that wraps a string value.
//
// Error's toString answers the message, as converting an Error value to
// text does.
#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/KyvObject/KyvObjectMethods.h"

namespace
{

KyvValue* ErrorToString(KyvValue* pThis, int)
{
    // A script can call this shared method on another value, so the kind is tested before the
    // cast.
    if (!pThis || pThis->GetKind() != KyvVFT_Error || !pThis->getIsDefined())
        return gpUndefinedValue;
    return KyvString::Create(static_cast<KyvError*>(pThis)->msMessage);
}

constexpr KyvMethodRow kErrorMethods[] = {{"toString", ErrorToString}};
KyvNativeFunction* sErrorSlots[std::size(kErrorMethods)] = {};

} // namespace

KyvError::KyvError() : KyvObject(KyvVFT_Error, 8) {}

KyvError* KyvError::Create(KyvValue* const* args, s32 nParams)
{
    KyvError* e = new KyvError();
    if (!e)
        return nullptr;
    e->msName = "Error";
    // A null args or a null first entry also falls back to the default text.
    if (nParams == 1 && args && args[0])
        args[0]->toString(e->msMessage);
    else
        e->msMessage = "Error";
    return e;
}

KyvValue* KyvError::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (pName && getIsDefined())
    {
        // Message and name are answered as strings made anew at each look-up from the stored text,
        // so they come before the object's own members.
        if (*pName == "message")
            return KyvString::Create(msMessage);
        if (*pName == "name")
            return KyvString::Create(msName);
        if (KyvNativeFunction* fn =
                KyvRowMethod(kErrorMethods, sErrorSlots, KyvFindMethod(kErrorMethods, *pName, false)))
            return fn;
    }
    return KyvObject::objectMemberLookup(pThis, pName);
}

int KyvError::objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue)
{
    // Both names are kept as text, converted at once, and never reach the base class, where the
    // look-up above would hide them. Other names, toString included, are stored as ordinary
    // members.
    if (pName && pValue && (*pName == "message" || *pName == "name"))
    {
        pValue->toString(*pName == "message" ? msMessage : msName);
        return 1;
    }
    return KyvObject::objectMemberSet(pThis, pName, pValue);
}

void KyvError::CleanNativeFunctions()
{
    KyvReleaseSharedMethods(sErrorSlots, static_cast<int>(std::size(sErrorSlots)));
}

KyvStringObject::KyvStringObject() : KyvObject(KyvVFT_StringObject, 8) {}

KyvStringObject* KyvStringObject::Create(const JxStringC& text)
{
    KyvString* s = KyvString::Create(text);
    if (!s)
        return nullptr;
    // This is the reference the finished object owns and DestroyGCPointers gives back; if the
    // object cannot be made, it is returned here.
    s->AddRef();
    KyvStringObject* o = new KyvStringObject();
    if (!o)
    {
        s->Release();
        return nullptr;
    }
    o->mpStringObject = s;
    return o;
}

KyvValue* KyvStringObject::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    // The string is passed as its own pThis, so the look-up works on the wrapped value and not on
    // the wrapper.
    if (mpStringObject)
        if (KyvValue* v = mpStringObject->objectMemberLookup(mpStringObject, pName))
            return v;
    return KyvObject::objectMemberLookup(pThis, pName);
}

void KyvStringObject::RegisterReferences()
{
    KyvObject::RegisterReferences();
    // Tells the collector of the reference held to the string, beside those the base class
    // registers.
    RegisterReference(this, mpStringObject, "KyvStringObject::mpStringObject");
}

void KyvStringObject::DestroyGCPointers()
{
    // The member is cleared before the release, so nothing that runs during it can reach the
    // string through this object, and a second call finds nothing to release.
    KyvValue* held = mpStringObject;
    mpStringObject = nullptr;
    if (held)
        held->Release();
    KyvObject::DestroyGCPointers();
}
