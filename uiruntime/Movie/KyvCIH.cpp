#include "uiruntime/Movie/KyvCIH.h"

#include <new>

#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/Movie/KyvTarget.h"
#include "uiruntime/Render/KyvRenderItem.h"
#include "uiruntime/String/StringPool.h"

KyvValueVector* gpZombieVector = nullptr;

KyvCIH::KyvCIH(KyvCIH* parent) : KyvValueWithHash(KyvVFT_CharacterInstHandle, 8, CIH_ONLY), mpParent(parent)
{
    if (mpParent)
        mpParent->AddRef();
}

KyvCIH* KyvCIH::Create(KyvCIH* parent, KyvCharacterInst* inst)
{
    if (!inst)
        inst = KyvCharacterInst::CreateCharacterInst(KyvCharacter());
    if (!inst)
        return nullptr;
    KyvCIH* h = new KyvCIH(parent);
    if (!h)
    {
        delete inst;
        return nullptr;
    }
    h->mpCharacterInst = inst;
    h->mName.Validate();
    h->AddRef();
    return h;
}

KyvCIH* KyvCIH::Create(KyvCIH* parent, s32 depth, Type type, const char* name)
{
    u32 kind = KyvCharacterType_Sprite;
    switch (type)
    {
    case kAnimation:
    case kSprite:
        kind = KyvCharacterType_Sprite;
        break;
    case kLevelHolder:
        kind = KyvCharacterType_Level;
        break;
    case kShape:
        kind = KyvCharacterType_Shape;
        break;
    case kButton:
        kind = KyvCharacterType_Button;
        break;
    case kText:
        kind = KyvCharacterType_Text;
        break;
    case kOther:
        kind = KyvCharacterType_StaticText;
        break;
    }
    KyvCIH* h = Create(parent, KyvCharacterInst::CreateEmptyInst(kind));
    if (!h)
        return nullptr;
    h->mName = name ? name : "";
    h->mName.Validate();
    if (KyvDisplayList* list = parent ? parent->GetDisplayList() : nullptr)
        if (KyvDisplayListState* state = list->EnsureState())
            state->insert(depth, h);
    if (h->mpCharacterInst)
        h->mpCharacterInst->SetDepth(depth);
    if (parent && !h->mName.IsEmpty())
        parent->AddChild(h);
    return h;
}

KyvCIH::~KyvCIH()
{
    if (KyvCharacterInst* inst = mpCharacterInst)
    {
        mpCharacterInst = nullptr;
        delete inst;
    }
}

void KyvCIH::SetParent(KyvCIH* parent)
{
    if (parent == mpParent)
        return;
    if (parent)
        parent->AddRef();
    KyvCIH* old = mpParent;
    mpParent = parent;
    if (old)
        old->Release();
}

void KyvCIH::DecZombieCount()
{
    if (mnZombieCounter > 0)
        --mnZombieCounter;
    if (mnZombieCounter == 0 && meState == kZombie)
        KyvUpdateZombieVector(false);
}

KyvCharacterSpriteInstBase* KyvCIH::SpriteInst() const
{
    return mpCharacterInst && mpCharacterInst->IsSpriteBased()
               ? static_cast<KyvCharacterSpriteInstBase*>(mpCharacterInst)
               : nullptr;
}

KyvCharacterAnimationInst* KyvCIH::AnimationInst() const
{
    return mpCharacterInst && mpCharacterInst->mnCharInstType == KyvCharacterType_Animation
               ? static_cast<KyvCharacterAnimationInst*>(mpCharacterInst)
               : nullptr;
}

KyvDisplayList* KyvCIH::GetDisplayList() const
{
    return mpCharacterInst ? mpCharacterInst->GetDisplayList() : nullptr;
}

KyvCIH* KyvCIH::FirstChild() const
{
    const KyvDisplayList* list = GetDisplayList();
    return list ? list->Head() : nullptr;
}

KyvCIH* KyvCIH::RootMovieClip()
{
    KyvCIH* h = this;
    for (u32 n = 0; h && n <= KyvHostLimits::kMaxClipNesting + 1; ++n, h = h->mpParent)
        if (h->AnimationInst())
            return h;
    return nullptr;
}

KyvCharacterAnimationInst* KyvCIH::RootMovie()
{
    KyvCIH* h = RootMovieClip();
    return h ? h->AnimationInst() : nullptr;
}

KyvFile* KyvCIH::GetFile() const
{
    if (KyvCharacterAnimationInst* a = AnimationInst())
        return a->mpFile.get();
    return mpCharacterInst ? mpCharacterInst->GetCharacterConst().AnimFile() : nullptr;
}

long KyvCIH::GetFrame() const
{
    const KyvCharacterSpriteInstBase* s = SpriteInst();
    return s ? s->mnFrame : 0;
}

s32 KyvCIH::GetDepth() const
{
    return mpCharacterInst ? mpCharacterInst->GetDepth() : 0;
}

void KyvCIH::SetCharacterInst(KyvCharacterInst* inst, bool bKeepRenderData)
{
    if (!inst || inst == mpCharacterInst)
        return;
    KyvCharacterInst* old = mpCharacterInst;
    if (old && bKeepRenderData)
        inst->MoveRenderDataFrom(old);
    mpCharacterInst = inst;
    if (old)
    {
        old->PreDestroy();
        delete old;
    }
    KyvCharacterInst::ItemMoved(this);
}

void KyvCIH::ClearCIH(bool)
{
    if (meState == kZombie || !getIsDefined())
        return;
    if (AnimationInst())
    {
        mNativeHash.ClearData(); // the movie's variables go with it
        if (KyvCharacterInst* empty = KyvCharacterInst::CreateCharacterInst(KyvCharacter()))
            SetCharacterInst(empty, true);
    }
    if (mnZombieCounter > 0)
        meState = kZombie;
}

void KyvCIH::Remove(bool bDestroyGC)
{
    if (KyvTarget* target = GetTargetSim())
        if (KyvLinker* linker = target->GetLinker())
            linker->CancelLoad(this);
    if (gpKyvAnimationTarget)
    {
        gpKyvAnimationTarget->Queue().RemoveActionFor(this);
        gpKyvAnimationTarget->RemoveClipFromSets(this);
    }
    KyvForgetQueuedFrameScripts(this);
    ClearCIH(bDestroyGC);
    if (getRefCount() > 1 && meState == kNormal)
        setIsDefined(false);
    Release(); // the list's reference
}

void KyvCIH::ReplaceZombieChild(KyvCIH* pNew, KyvCIH* pOld)
{
    if (!pNew || !pOld)
        return;
    mNativeHash.Unset(&pOld->mName);
    pNew->mName = pOld->mName;
    pNew->CopyRenderDataFrom(pOld);
    // The fresh clip takes the old one's place in this clip's list.
    if (KyvDisplayList* list = GetDisplayList())
        if (KyvDisplayListState* state = list->getState())
        {
            KyvCIH* prev = pOld->mpPrev;
            bool linked = prev != nullptr || state->pHead == pOld;
            if (linked)
            {
                state->removeItem(pOld);
                state->insert(prev, pNew);
                pOld->Release(); // the list's reference on the old clip
            }
        }
    if (!pNew->mName.IsEmpty())
        AddChild(pNew);
    pOld->AddRef(); // queued for the end-of-update release
    if (!gpValuesToRelease || !gpValuesToRelease->PushValue(pOld))
        pOld->Release();
}

void KyvCIH::CopyRenderDataFrom(const KyvCIH* other)
{
    if (!other || !mpCharacterInst || !other->mpCharacterInst)
        return;
    mpCharacterInst->CopyRenderDataFrom(other->mpCharacterInst);
    mpCharacterInst->SetDepth(other->GetDepth());
}

u32 KyvCIH::tick()
{
    KyvCharacterSpriteInstBase* s = SpriteInst();
    if (!s || s->mnFrame != -1 || !mpCharacterInst->GetCharacterConst().IsValid())
        return 0;
    KyvMovieFrames movie = KyvMovieFrames::Of(this);
    movie.doFrameControls(&s->mDisplayList, this, 0);
    movie.queueFrameActions(this, 0);
    s->mnFrame = 0;
    return 1;
}

void KyvCIH::DestroyGCPointers()
{
    if (KyvTarget* target = GetTargetSim())
        if (KyvLinker* linker = target->GetLinker())
            linker->CancelLoad(this);
    if (KyvCharacterInst* inst = mpCharacterInst)
    {
        if (KyvDisplayList* list = inst->GetDisplayList())
            list->PreDestroy();
        mpCharacterInst = nullptr;
        inst->DestroyGCPointers();
        delete inst;
    }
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
    // A parent taken away (the empty clip in its place) leaves none.
    mpParent =
        parent && parent->GetKind() == KyvVFT_CharacterInstHandle ? static_cast<KyvCIH*>(parent) : nullptr;
    if (KyvDisplayList* list = GetDisplayList())
        if (KyvDisplayListState* state = list->getState())
            state->RegisterReferences(this);
    KyvValueWithHash::RegisterReferences();
}

KyvCIH* KyvCIH::GetRoot()
{
    KyvCIH* h = this;
    for (u32 n = 0; h->mpParent && n < 4096; ++n)
        h = h->mpParent;
    return h;
}

KyvCIH::Type KyvCIH::GetType() const
{
    switch (mpCharacterInst ? mpCharacterInst->mnCharInstType : static_cast<u8>(KyvCharacterType_Level))
    {
    case KyvCharacterType_Animation:
        return kAnimation;
    case KyvCharacterType_Sprite:
        return kSprite;
    case KyvCharacterType_Level:
        return kLevelHolder;
    case KyvCharacterType_Shape:
        return kShape;
    case KyvCharacterType_Button:
        return kButton;
    case KyvCharacterType_Text:
        return kText;
    default:
        return kOther;
    }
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
        if (!name.Format("instance%ld", static_cast<long>(clip->GetDepth())))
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
        clip->setIsDefined(false);
        if (KyvCharacterAnimationInst* movie = clip->AnimationInst())
        {
            if (movie->mpFile)
                movie->mpFile->setState(KyvFile::Resolved);
            clip->DestroyGCPointers(); // drops what it names; the collector takes the rest
            gbGarbageCollectThisFrame = true;
        }
        clip->Release(); // the vector's reference: the last holder frees it
    }
}

void KyvSetClipMask(KyvCIH* clip, KyvCIH* mask)
{
    if (!clip || !clip->mpCharacterInst)
        return;
    const JxStringC& master = StringPool::GetHidden(HSC_MaskMaster);
    const JxStringC& slave = StringPool::GetHidden(HSC_MaskSlave);
    KyvRenderItem* item = clip->mpCharacterInst->mpRenderItem;
    if (KyvValue* old = clip->Lookup(&master); old && old->GetKind() == KyvVFT_CharacterInstHandle)
    {
        KyvCIH* m = static_cast<KyvCIH*>(old);
        m->mNativeHash.Unset(&slave);
        if (m->mpCharacterInst && m->mpCharacterInst->mpRenderItem)
            m->mpCharacterInst->mpRenderItem->SetIsMask(false, nullptr);
    }
    clip->mNativeHash.Unset(&master);
    if (item)
        item->SetHasMask(false, nullptr);
    if (!mask || !mask->mpCharacterInst)
        return;
    clip->Set(&master, mask);
    mask->Set(&slave, clip);
    KyvRenderItem* maskItem = mask->mpCharacterInst->mpRenderItem;
    if (maskItem)
        maskItem->SetIsMask(true, &gIdentityMatrix);
    if (item)
        item->SetHasMask(true, maskItem);
}
