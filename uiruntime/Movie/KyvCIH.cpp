#include "uiruntime/Movie/KyvCIH.h"

#include <new>

#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/Movie/KyvTarget.h"

KyvValueVector* gpZombieVector = nullptr;

KyvClip::~KyvClip()
{
    KyvForgetQueuedFrameScripts(this);
    KyvCIH::Detach(this);
}

KyvCIH::KyvCIH(KyvCIH* parent, s32 depth, Type type)
    : KyvValueWithHash(KyvVFT_CharacterInstHandle, 8, CIH_ONLY), mpParent(parent), mnDepth(depth),
      meType(type)
{
    if (mpParent)
        mpParent->AddRef();
}

KyvCIH* KyvCIH::Create(KyvCIH* parent, s32 depth, Type type, const char* name)
{
    KyvCIH* h = new KyvCIH(parent, depth, type);
    if (!h)
        return nullptr;
    h->mName = name ? name : "";
    h->mName.Validate();
    h->AddRef();
    if (parent && !h->mName.IsEmpty())
        parent->AddChild(h);
    return h;
}

KyvCIH* KyvCIH::Of(KyvClip* clip)
{
    if (!clip)
        return nullptr;
    if (!clip->mpHandle)
    {
        KyvCIH* h = Create(nullptr, clip->mnLevel < 0 ? 0 : clip->mnLevel, kAnimation);
        if (!h)
            return nullptr;
        h->mpClip = clip;
        h->mnLevel = clip->mnLevel < 0 ? 0 : clip->mnLevel;
        h->incGCRoot(); // the clip keeps it alive and reachable
        clip->mpHandle = h;
    }
    return clip->mpHandle;
}

void KyvCIH::Detach(KyvClip* clip)
{
    KyvCIH* h = clip ? clip->mpHandle : nullptr;
    if (!h)
        return;
    clip->mpHandle = nullptr;
    h->mpClip = nullptr;
    h->setIsDefined(false);
    h->decGCRoot();
    h->Release();
}

KyvCIH::~KyvCIH()
{
    DropOwnClip();
}

KyvClip* KyvCIH::ClipFor(KyvCIH* handle)
{
    if (!handle || !handle->getIsDefined())
        return nullptr;
    if (handle->mpClip || handle->mnLevel >= 0)
        return handle->mpClip;
    KyvClip* clip = new (std::nothrow) KyvClip();
    if (!clip)
        return nullptr;
    clip->mpHandle = handle;
    handle->mpClip = clip;
    handle->mpOwnClip = clip;
    return clip;
}

void KyvCIH::DropOwnClip()
{
    KyvClip* clip = mpOwnClip;
    if (!clip)
        return;
    mpOwnClip = nullptr;
    if (mpClip == clip)
        mpClip = nullptr;
    clip->mpHandle = nullptr; // the clip holds no reference on its owner
    if (KyvTarget* target = GetTargetSim())
        if (KyvLinker* linker = target->GetLinker())
            linker->CancelLoad(clip);
    KyvClipEndInstance(clip, false);
    delete clip;
}

void KyvCIH::DecZombieCount()
{
    if (mnZombieCounter > 0)
        --mnZombieCounter;
    if (mnZombieCounter == 0 && meState == kZombie)
        KyvUpdateZombieVector(false);
}

void KyvCIH::ClearCIH(bool)
{
    if (meState == kZombie || !getIsDefined())
        return;
    KyvClip* clip = mpClip;
    if (clip && clip->mInstanceFile)
    {
        mNativeHash.ClearData(); // the movie's variables go with it
        KyvClipEndInstance(clip, false);
    }
    if (mnZombieCounter > 0)
        meState = kZombie;
}

void KyvCIH::ReplaceZombieChild(KyvCIH* pNew, KyvCIH* pOld)
{
    if (!pNew || !pOld)
        return;
    mNativeHash.Unset(&pOld->mName);
    pNew->mName = pOld->mName;
    pNew->CopyRenderDataFrom(pOld);
    // The thin clip (display entry) goes on under the new handle.
    if (KyvClip* clip = pOld->mpOwnClip)
    {
        pOld->mpOwnClip = nullptr;
        pOld->mpClip = nullptr;
        clip->mpHandle = pNew;
        pNew->mpClip = clip;
        pNew->mpOwnClip = clip;
    }
    if (!pNew->mName.IsEmpty())
        AddChild(pNew);
    pOld->AddRef(); // queued for the end-of-update release
    if (!gpValuesToRelease || !gpValuesToRelease->PushValue(pOld))
        pOld->Release();
}

void KyvCIH::CopyRenderDataFrom(const KyvCIH* other)
{
    if (!other)
        return;
    mnDepth = other->mnDepth;
    mnLevel = other->mnLevel;
}

void KyvCIH::DestroyGCPointers()
{
    DropOwnClip();
    if (KyvCIH* p = mpParent)
    {
        mpParent = nullptr;
        p->Release();
    }
    KyvValueWithHash::DestroyGCPointers();
}

void KyvCIH::RegisterReferences()
{
    KyvValue* parent = mpParent;
    RegisterReference(this, parent, "Parent", 1);
    mpParent = static_cast<KyvCIH*>(parent);
    KyvValueWithHash::RegisterReferences();
}

KyvCIH* KyvCIH::GetRoot()
{
    KyvCIH* h = this;
    for (u32 n = 0; h->mpParent && n < 4096; ++n)
        h = h->mpParent;
    return h;
}

bool KyvCIH::IsUnloaded() const
{
    return meState == kUnloaded || (mpClip && mpClip->mbUnloaded);
}

KyvCIH::Type KyvCIH::GetType() const
{
    if (mnLevel >= 0 && mpClip && !mpClip->mpFile)
        return kLevelHolder;
    return meType;
}

KyvValue* KyvCIH::objectMemberLookup(KyvValue*, const JxStringC* pName) const
{
    if (!getIsDefined() || !pName || pName->c_str()[0] != '_')
        return nullptr;
    KyvCIH* self = const_cast<KyvCIH*>(this);
    if (*pName == "_name")
    {
        if (!mpParent)
            return KyvString::Create("");
        JxStringC path;
        KyvClipPath(self, path, false); // names an unnamed clip
        return KyvString::Create(mName);
    }
    if (*pName == "_target")
    {
        JxStringC path;
        if (!KyvClipPath(self, path, true))
            return nullptr;
        return KyvString::Create(path);
    }
    return nullptr;
}

int KyvCIH::objectMemberSet(KyvValue*, const JxStringC* pName, KyvValue* pValue)
{
    if (!pName || !getIsDefined())
        return 0;
    if (*pName == "_target")
        return 1; // read only
    if (!(*pName == "_name") || !pValue || !mpParent)
        return 0;
    JxStringC text;
    if (!pValue->toString(text))
        return 1;
    mpParent->mNativeHash.Unset(&mName);
    mName = text;
    mpParent->AddChild(this);
    return 1;
}

bool KyvCIH::AddChild(KyvCIH* child)
{
    return child && Set(&child->mName, child);
}

bool KyvCIH::AppendText(JxStringC& out)
{
    if (GetType() == kShape)
        return out += "Shape Instance";
    JxStringC path;
    return KyvClipPath(this, path, false) && (out += path);
}

namespace
{
bool AppendPath(KyvCIH* clip, JxStringC& out, bool bSlash, u32 depth)
{
    if (depth > 4096)
        return false;
    KyvCIH* parent = clip->GetParent();
    if (!parent)
    {
        const s32 level = clip->mnLevel < 0 ? 0 : clip->mnLevel;
        if (!bSlash)
            return out.Format("_level%d", static_cast<int>(level));
        if (level != 0)
            return out.Format("_level%d", static_cast<int>(level));
        return true;
    }
    if (!AppendPath(parent, out, bSlash, depth + 1))
        return false;
    if (clip->mName.IsEmpty())
    {
        JxStringC name;
        if (!name.Format("instance%ld", static_cast<long>(clip->mnDepth)))
            return false;
        clip->mName = name;
        parent->AddChild(clip);
    }
    JxStringC seg;
    if (!seg.Format("%s%s", bSlash ? "/" : ".", clip->mName.c_str()))
        return false;
    return out += seg;
}
} // namespace

bool KyvClipPath(KyvCIH* clip, JxStringC& out, bool bSlash)
{
    out.Clear();
    out.Validate();
    if (!clip)
        return false;
    if (!AppendPath(clip, out, bSlash, 0))
        return false;
    if (bSlash && out.IsEmpty())
        out = "/";
    return true;
}

void KyvUpdateZombieVector(bool bClean)
{
    KyvValueVector* v = gpZombieVector;
    if (!v)
        return;
    for (long i = v->GetNumValues() - 1; i >= 0; --i)
    {
        if (i >= v->GetNumValues())
            continue; // a release below let others go
        KyvCIH* clip = static_cast<KyvCIH*>(v->mpValues[i]);
        if (clip->meState != KyvCIH::kZombie || (!bClean && clip->mnZombieCounter != 0))
            continue;
        v->RemoveAt(i);
        clip->meState = KyvCIH::kNormal;
        clip->setGCRoot(0);
        // Out of the display for good: holders see an undefined clip.
        if (!clip->mpClip)
            clip->setIsDefined(false);
        if (clip->mpClip && clip->mpClip->mInstanceFile)
        {
            clip->mpClip->mInstanceFile->setState(KyvFile::Resolved);
            clip->DestroyGCPointers(); // drops what it names; the collector takes the rest
            gbGarbageCollectThisFrame = true;
        }
        clip->Release(); // the vector's reference: the last holder frees it
    }
}
