// MovieClipLoader: loads movies into levels or clips through the target's
// linker and tells its listeners how each load goes. A load is kept as the
// key url + "*" + target text from loadClip until its file's init or error
// notice; the runtime's loader notices reach NotifyListeners.
#include <cstdarg>
#include <cstring>
#include <vector>

#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvObject/KyvLoaders.h"
#include "uiruntime/KyvObject/KyvObjectMethods.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvTarget.h"
#include "uiruntime/detail/KyvActionHandlers.h"

namespace
{

KyvMovieClipLoader* LoaderOf(KyvValue* pThis)
{
    // HearNotice also goes through this check, so a notice whose loader is null or of another kind
    // is dropped.
    return pThis && pThis->GetKind() == KyvVFT_MovieClipLoader && pThis->getIsDefined()
               ? static_cast<KyvMovieClipLoader*>(pThis)
               : nullptr;
}

bool Defined(const KyvValue* v)
{
    return v && v->getIsDefined();
}

// An integer stands for the level movie of that number (null for a level
// without a movie); any other value is taken as it is.
KyvValue* TargetOf(KyvValue* v)
{
    if (!v || v->GetKind() != KyvVFT_Integer)
        return v;
    KyvValue* level = _KyvGetAnimationAtLevel(v->toInteger());
    const bool movie = level && level->GetKind() == KyvVFT_CharacterInstHandle &&
                       static_cast<KyvCIH*>(level)->GetFile() != nullptr;
    return movie ? level : nullptr;
}

// The clip a target names, or null.
KyvCIH* Resolved(KyvValue* v)
{
    // Three forms are understood: a level number, a clip itself, and a path text that the current
    // target resolves. Any other kind gives null, as does text when there is no target.
    v = TargetOf(v);
    if (!Defined(v))
        return nullptr;
    if (v->GetKind() == KyvVFT_CharacterInstHandle)
        return static_cast<KyvCIH*>(v);
    KyvTarget* target = GetTargetSim();
    if (!target || !v->isString())
        return nullptr;
    JxStringC text;
    v->toString(text);
    return target->ResolveTarget(text);
}

JxStringC TextOf(KyvValue* v)
{
    JxStringC text;
    if (v)
        v->toString(text);
    return text;
}

KyvLinker* Linker()
{
    KyvTarget* target = GetTargetSim();
    return target ? target->GetLinker() : nullptr;
}

KyvValue* AddListener(KyvValue* pThis, int nParams)
{
    KyvMovieClipLoader* l = LoaderOf(pThis);
    KyvValue* listener = nParams >= 1 ? KyvArg(0) : nullptr;
    // Only plain script objects are taken. A clip or any other kind is ignored, and the script
    // gets undefined either way.
    if (l && Defined(listener) && listener->GetKind() == KyvVFT_Object && !l->mListenersSet.has(listener))
        l->mListenersSet.add(listener);
    return gpUndefinedValue;
}

KyvValue* RemoveListener(KyvValue* pThis, int nParams)
{
    KyvMovieClipLoader* l = LoaderOf(pThis);
    KyvValue* listener = nParams >= 1 ? KyvArg(0) : nullptr;
    if (l && Defined(listener))
        (void)l->mListenersSet.remove(listener);
    return gpUndefinedValue;
}

KyvValue* LoadClip(KyvValue* pThis, int nParams)
{
    KyvMovieClipLoader* l = LoaderOf(pThis);
    if (!l || nParams < 2)
        return KyvBoolean::Create(false);
    KyvValue* urlValue = KyvArg(0);
    KyvValue* target = TargetOf(KyvArg(1));
    // Everything is checked before the first change, so a refused call records no key and tells no
    // listener.
    if (!Defined(urlValue) || !Defined(target))
        return KyvBoolean::Create(false);
    JxStringC url = TextOf(urlValue);
    const u32 n = url.GetLength();
    // A trailing ".kyv" in any case is cut: "menu.kyv" has length 8, the dot is at index 4, and
    // "menu" remains. The key holds this short form, and NotifyListeners compares it with the file
    // name of a notice.
    if (n >= 4 && url.c_str()[n - 4] == '.' && JxStringC(url.c_str() + n - 3).EqualNoCase("kyv"))
        url = JxStringC(url.c_str(), n - 4);
    const JxStringC where = TextOf(target);
    JxStringC key = url;
    if (!(key += "*") || !(key += where))
        return KyvBoolean::Create(false);
    // The onLoadStart listeners run script that may drop the last other reference to the loader or
    // the target, and both are still used after that.
    KyvHeld hold(l);
    KyvHeld holdTarget(target);
    // The key must be in the set before the linker starts, since a notice finds its load only
    // through the set. The start event is sent from here because NotifyListeners turns that kind
    // away.
    l->AddLoading(key);
    KyvValue* args[1] = {target};
    l->SendToListeners("onLoadStart", 1, args);
    if (KyvLinker* linker = Linker())
        linker->Load(url, where, l);
    return KyvBoolean::Create(true);
}

KyvValue* GetProgress(KyvValue*, int nParams)
{
    // The argument is used only to check that it names an existing clip; otherwise the answer is
    // undefined and not an object.
    if (nParams < 1 || !Resolved(KyvArg(0)))
        return gpUndefinedValue;
    KyvObject* o = KyvNewPlainObject();
    if (!o)
        return gpUndefinedValue;
    // quirk: no load reports its progress: always 0 of 0
    KyvSetMember(o, "bytesLoaded", KyvNewInt(0));
    KyvSetMember(o, "bytesTotal", KyvNewInt(0));
    return o;
}

KyvValue* UnloadClip(KyvValue*, int nParams)
{
    KyvCIH* clip = nParams >= 1 ? Resolved(KyvArg(0)) : nullptr;
    KyvLinker* linker = Linker();
    if (!clip || !linker)
        return gpUndefinedValue;
    JxStringC path;
    // Unloading is a load of the empty url into the clip's path. No loader is passed and no key is
    // recorded, so this call announces nothing to listeners.
    if (KyvClipPath(clip, path, false))
        linker->Load(JxStringC(""), path, nullptr);
    return gpUndefinedValue;
}

constexpr KyvMethodRow kMethods[] = {
    {"addListener", AddListener}, {"removeListener", RemoveListener}, {"loadClip", LoadClip},
    {"getProgress", GetProgress}, {"unloadClip", UnloadClip},
};
KyvNativeFunction* sSlots[std::size(kMethods)] = {};

// KyvCallMemberFunctionV takes a va_list, which only a variadic function can build. Exactly count
// arguments of type KyvValue* must follow, because nothing checks them.
void CallListener(KyvValue* listener, const char* name, int count, ...)
{
    va_list list;
    va_start(list, count);
    KyvCallMemberFunctionV(name, nullptr, listener, count, list);
    va_end(list);
}

void HearNotice(void*, const KyvClipLoaderNotice& notice)
{
    if (KyvMovieClipLoader* l = LoaderOf(notice.loader))
        l->NotifyListeners(notice.fileName, notice.kind);
}

} // namespace

u16 KyvMovieClipLoader::mMaxListeners = 64;
u16 KyvMovieClipLoader::mMaxLoading = 384;

void KyvMovieClipLoader::Initialize(const KyvInitParmsT& parms)
{
    // Clamped because a bare cast would wrap: 70000 would become 4464, whereas here it becomes
    // 65535, and -5 becomes 0.
    const auto size = [](s32 n) { return static_cast<u16>(n < 0 ? 0 : (n > 0xFFFF ? 0xFFFF : n)); };
    // The sizes are read in Create, so loaders that already exist keep theirs.
    mMaxListeners = size(parms.iListenerSetSize);
    mMaxLoading = size(parms.iMaxNewMovieClipsPerFrame);
    KyvSetClipLoaderListener(&HearNotice, nullptr);
}

KyvMovieClipLoader::KyvMovieClipLoader() : KyvObject(KyvVFT_MovieClipLoader, 8) {}

KyvMovieClipLoader* KyvMovieClipLoader::Create()
{
    KyvMovieClipLoader* l = new KyvMovieClipLoader();
    if (!l)
        return nullptr;
    using M = KyvHighwaterMemoryMetrics;
    // The loading set reports a full set through the clip instances' record
    // (a load beyond it is dropped, as a clip beyond it would be).
    if (!l->mListenersSet.Initialize(mMaxListeners,
                                     KyvHighwaterMemoryMetricsImpl::GetMetrics(M::TYPE_LISTENERSET)) ||
        !l->mLoadingSet.Initialize(mMaxLoading,
                                   KyvHighwaterMemoryMetricsImpl::GetMetrics(M::TYPE_MOVIECLIP_INSTANCES)))
    {
        // If either set cannot be made, both are shut down so that no loader has just one of them.
        // The loader is still answered to the caller.
        l->mListenersSet.Shutdown();
        l->mLoadingSet.Shutdown();
    }
    return l;
}

void KyvMovieClipLoader::AddLoading(const JxStringC& key)
{
    // The set holds script values, so the key is wrapped in a string object; without memory the
    // load is not recorded and its later notices find no key.
    if (KyvString* s = KyvString::Create(key))
        mLoadingSet.add(s);
}

KyvValue* KyvMovieClipLoader::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (pName)
        if (KyvNativeFunction* fn = KyvRowMethod(kMethods, sSlots, KyvFindMethod(kMethods, *pName, false)))
            return fn;
    return KyvObject::objectMemberLookup(pThis, pName);
}

void KyvMovieClipLoader::SendToListeners(const char* name, int count, KyvValue* const* args)
{
    // The listeners may change the set: each is held while it is called.
    const u16 capacity = mListenersSet.Capacity();
    // Walks slots rather than a count, because removals leave gaps. A listener added during the
    // walk is still called if it lands in a later slot, but not if it lands in an earlier one.
    for (u16 slot = 0; slot < capacity; ++slot)
    {
        KyvValue* listener = mListenersSet.At(slot);
        if (!listener)
            continue;
        KyvHeld hold(listener);
        // The number of variadic arguments is fixed where the call is written, so each count needs
        // its own branch.
        if (count >= 2)
            CallListener(listener, name, 2, args[0], args[1]);
        else if (count == 1)
            CallListener(listener, name, 1, args[0]);
        else
            CallListener(listener, name, 0);
    }
}

void KyvMovieClipLoader::NotifyListeners(const char* fileName, int kind)
{
    if (!fileName ||
        (kind != KIND_ON_LOAD_COMPLETE && kind != KIND_ON_LOAD_INIT && kind != KIND_ON_LOAD_ERROR))
        return;
    // A listener may drop the last reference to this loader while the loop below still uses its
    // sets.
    KyvHeld hold(this);
    const u32 n = static_cast<u32>(std::strlen(fileName));
    // The matching keys are gathered first: listeners may load and unload.
    std::vector<KyvValue*> matches;
    // With the file name "menu" n is 4: the key "menu*hud" has "*" at index 4 and matches, while
    // "menu2*hud" has "2" there and does not.
    for (u16 slot = 0; slot < mLoadingSet.Capacity(); ++slot)
    {
        KyvValue* key = mLoadingSet.At(slot);
        JxStringC text;
        if (!key || !key->toString(text))
            continue;
        // The name must be followed by "*": a longer url is another file.
        if (text.GetLength() > n && std::strncmp(text.c_str(), fileName, n) == 0 && text.c_str()[n] == '*')
        {
            // The reference keeps the key alive after a listener or the removal below takes it out
            // of the set; each is released at the end of its turn in the second loop.
            key->AddRef();
            matches.push_back(key);
        }
    }
    // One string serves all matching keys and is held until the last is done, as the listeners run
    // script in between. It is passed on only with onLoadError.
    KyvString* file = KyvString::Create(fileName);
    if (file)
        file->AddRef();
    for (KyvValue* key : matches)
    {
        JxStringC text;
        key->toString(text);
        // The target is the text after the "*": for "menu*hud" with n = 4 it starts at index 5 and
        // is "hud". Listeners thus get a string here, whereas onLoadStart gives them the target
        // value itself.
        KyvString* target = KyvString::Create(text.c_str() + n + 1);
        if (target)
        {
            KyvHeld holdTarget(target);
            KyvValue* args[2] = {target, file ? static_cast<KyvValue*>(file) : gpUndefinedValue};
            SendToListeners(KyvClipLoaderEventName(kind), kind == KIND_ON_LOAD_ERROR ? 2 : 1, args);
        }
        // The completion notice keeps the key, because the init notice for the same load must
        // still find it. Init and error end the load, and the key goes even when no target string
        // could be made.
        if (kind != KIND_ON_LOAD_COMPLETE)
            (void)mLoadingSet.remove(key);
        key->Release();
    }
    if (file)
        file->Release();
}

void KyvMovieClipLoader::RegisterReferences()
{
    KyvObject::RegisterReferences();
    // Both sets are reported to the collector, as a listener or key may be referenced from nowhere
    // else.
    mListenersSet.RegisterReferences(this, "KyvMovieClipLoader::mListenersSet");
    mLoadingSet.RegisterReferences(this, "KyvMovieClipLoader::mLoadingSet");
}

void KyvMovieClipLoader::DestroyGCPointers()
{
    // After this the loader has neither listeners nor keys, so a late notice reaches nobody.
    mListenersSet.clear();
    mLoadingSet.clear();
    KyvObject::DestroyGCPointers();
}

void KyvMovieClipLoader::CleanNativeFunctions()
{
    KyvReleaseSharedMethods(sSlots, static_cast<int>(std::size(sSlots)));
}
