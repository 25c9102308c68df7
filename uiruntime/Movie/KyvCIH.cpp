/*
 * Runs the life of a clip on the display tree: creation, timeline steps, removal, and the built-in
 * members that scripts read and write. A clip owns one character instance and holds a counted
 * reference on its parent; children sit in the instance's display list and, by name, in the
 * parent's hash. tick moves dirty clips on by a frame and jumpToFrame seeks. Script access enters
 * through objectMemberLookup and objectMemberSet, which pass numeric members on to the procedural
 * property pair and so to the instance's matrices and render item. Remove drops pending work,
 * ClearCIH runs the unload events, and a clip still counted as a zombie waits for
 * KyvUpdateZombieVector. Handlers can drop the clip they run on, so the methods that call them
 * hold a reference meanwhile.
 */
#include "uiruntime/Movie/KyvCIH.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvClipMethods.h"
#include "uiruntime/KyvGlobalFunctions.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvObject/KyvFilter.h"
#include "uiruntime/KyvObject/KyvTextField.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvTarget.h"
#include "uiruntime/Render/KyvRenderItem.h"
#include "uiruntime/String/StringPool.h"

// Holds one counted reference for each clip in it, which KyvUpdateZombieVector gives back when it
// removes the entry. Null means there is nothing to sweep.
KyvValueVector* gpZombieVector = nullptr;

// The parent is held by a counted reference; SetParent and DestroyGCPointers are where it is given
// back.
KyvCIH::KyvCIH(KyvCIH* parent) : KyvValueWithHash(KyvVFT_CharacterInstHandle, 8, CIH_ONLY), mpParent(parent)
{
    if (mpParent)
        mpParent->AddRef();
}

// Takes ownership of inst, also on failure. Without an inst the clip gets one built from a default
// character, so a clip returned from here has an instance. The result carries one reference for
// the caller.
KyvCIH* KyvCIH::Create(KyvCIH* parent, KyvCharacterInst* inst)
{
    if (!inst)
        inst = KyvCharacterInst::CreateCharacterInst(KyvCharacter());
    if (!inst)
        return nullptr;
    KyvCIH* h = new KyvCIH(parent);
    if (!h)
    {
        // inst already belongs to this call, so it must go when no clip can hold it.
        delete inst;
        return nullptr;
    }
    h->mpCharacterInst = inst;
    h->mName.Validate();
    h->AddRef();
    // These kinds start dirty, and their ancestors with them, so that the next tick of the tree
    // reaches the new clip. The remaining kinds start clean.
    switch (inst->mnCharInstType)
    {
    case KyvCharacterType_Level: // no character
    case KyvCharacterType_Button:
    case KyvCharacterType_Sprite:
    case KyvCharacterType_Morph:
    case KyvCharacterType_Animation:
    case KyvCharacterType_CustomControl:
        h->SetDirtyState(true, true);
        break;
    default:
        break;
    }
    return h;
}

// Makes a clip with an empty instance, puts it in the parent's display list at depth and stores it
// under its name. The type does not always survive the round trip: kAnimation builds a sprite
// instance, so GetType then answers kSprite, while kOther builds static text and reads back as
// kOther.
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
    // A missing parent, or one without a display list, is no failure: the clip is still made and
    // returned, just not listed.
    if (KyvDisplayList* list = parent ? parent->GetDisplayList() : nullptr)
        if (KyvDisplayListState* state = list->EnsureState())
            state->insert(depth, h);
    if (h->mpCharacterInst)
        h->mpCharacterInst->SetDepth(depth);
    // An unnamed clip is not stored in the parent's hash; AppendPath names and stores it when its
    // path is first asked for.
    if (parent && !h->mName.IsEmpty())
        parent->AddChild(h);
    return h;
}

KyvCIH::~KyvCIH()
{
    if (KyvCharacterInst* inst = mpCharacterInst)
    {
        // Cleared before the delete, so code reached from the instance's destructor finds no
        // half-destroyed instance here.
        mpCharacterInst = nullptr;
        delete inst;
    }
}

// The new parent is referenced before the old one is released: the release may free the old parent
// and whatever only it kept alive, which could include the new one.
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

// Brings the count down, not below 0. On reaching 0 a zombie is swept at once, and the sweep drops
// the vector's reference, so the clip may be gone when this returns and must not be touched
// afterwards.
void KyvCIH::DecZombieCount()
{
    if (mnZombieCounter > 0)
        --mnZombieCounter;
    if (mnZombieCounter == 0 && meState == kZombie)
        KyvUpdateZombieVector(false);
}

// Null unless the instance is sprite based; callers use that as the test for a timeline.
// AnimationInst is the narrower test, for the animation type alone.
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

// Finds the nearest clip with an animation instance, starting with this one, so a movie loaded
// inside another answers for its own content. GetRoot in contrast goes to the top. The step limit
// ends the walk even if the parent chain is too long, and the answer is then null.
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

// A clip with an animation instance names the file that instance holds; others name the file their
// character comes from.
KyvFile* KyvCIH::GetFile() const
{
    if (KyvCharacterAnimationInst* a = AnimationInst())
        return a->mpFile.get();
    return mpCharacterInst ? mpCharacterInst->GetCharacterConst().AnimFile() : nullptr;
}

// Frames count from 0 here, while scripts see them from 1. The value is negative for a sprite that
// has not shown a frame yet, and 0 for a clip without a timeline.
long KyvCIH::GetFrame() const
{
    const KyvCharacterSpriteInstBase* s = SpriteInst();
    return s ? s->mnFrame : 0;
}

s32 KyvCIH::GetDepth() const
{
    return mpCharacterInst ? mpCharacterInst->GetDepth() : 0;
}

// Swaps in a new instance and takes ownership of it. A null or the current instance is ignored, so
// the clip is never left without one by this call.
void KyvCIH::SetCharacterInst(KyvCharacterInst* inst, bool bKeepRenderData)
{
    if (!inst || inst == mpCharacterInst)
        return;
    KyvCharacterInst* old = mpCharacterInst;
    // Must come before the old instance is deleted below, since the render data is taken out of
    // it.
    if (old && bKeepRenderData)
        inst->MoveRenderDataFrom(old);
    // The new instance is in place before the old one is torn down, so code reached from
    // PreDestroy already sees the clip with its new content.
    mpCharacterInst = inst;
    if (old)
    {
        old->PreDestroy();
        delete old;
    }
    if (inst->IsSpriteBased())
        SetDirtyState(true, true); // a movie loaded into the clip plays
    KyvCharacterInst::ItemMoved(this);
}

void KyvCIH::PreDestroy()
{
    if (gKyvFuncs.pfnOnUnload)
        gKyvFuncs.pfnOnUnload(this);
}

// Runs the unload handlers of sprite based clips and custom controls. Nothing runs once the
// interpreter has shut down or when there is no animation target.
void KyvCIH::RunUnloadEvents()
{
    constexpr u32 kUnload = 0x4;
    const KyvCharacterInst* inst = mpCharacterInst;
    const bool unloads =
        inst && (inst->IsSpriteBased() || inst->mnCharInstType == KyvCharacterType_CustomControl);
    if (!unloads || gKyvActionInterpreter.bShutDown || !gpKyvAnimationTarget)
        return;
    // A handler may drop the last outside reference to this clip; this one keeps it alive until
    // both handlers are done.
    AddRef();
    // The clip actions first, then the member handler, both at once.
    if (HasClipEvent(kUnload))
        queueClipEvents(kUnload, 0, false);
    // The event flag is tested first, so the lookup by name is made only for a clip marked as
    // having such a member.
    if (HasEventMember(kUnload))
    {
        const JxStringC key("onUnload");
        KyvValue* fn = findChild(&key, this);
        if (fn && fn->getIsDefined())
            KyvCallAtOnce(this, fn);
    }
    Release();
}

// Takes the clip out of play but leaves the object to its holders. It returns early for a zombie
// or an undefined clip, so unload handlers do not run again for one that has already gone that
// far. The bool is not used.
void KyvCIH::ClearCIH(bool)
{
    if (meState == kZombie || !getIsDefined())
        return;
    SetDirtyState(false, false);
    // Called both before and after the unload handlers. Timers are tied to clips with an animation
    // instance, so they are removed just for those; this is also why the second call has to
    // precede the swap to an empty instance below.
    const auto leaveTarget = [this]
    {
        if (KyvAnimationTarget* target = gpKyvAnimationTarget)
        {
            target->RemoveClipFromSets(this);
            if (AnimationInst())
                target->RemoveTimerFunctions(this);
        }
    };
    leaveTarget();
    // Mask links go both ways.
    KyvSetClipMask(this, nullptr);
    // The call above undid the mask laid on this clip. This one handles the other direction: if
    // this clip masks another, that clip is unmasked so it does not keep a mask that is leaving.
    if (KyvValue* masked = Lookup(&StringPool::GetHidden(HSC_MaskSlave)))
        if (masked->GetKind() == KyvVFT_CharacterInstHandle)
            KyvSetClipMask(static_cast<KyvCIH*>(masked), nullptr);
    RunUnloadEvents();
    // An unload handler that sets a mouse handler or an interval on its own
    // clip must not put the clip it leaves back into the target's sets.
    leaveTarget();
    if (meState == kZombie || !getIsDefined())
        return; // the unload handler took it away itself
    if (AnimationInst())
    {
        // The variables are cleared while the clip itself stays. The empty instance then replaces
        // the movie's, taking over its render data, and from there on AnimationInst answers null
        // for this clip.
        mNativeHash.ClearData(); // the movie's variables go with it
        if (KyvCharacterInst* empty = KyvCharacterInst::CreateCharacterInst(KyvCharacter()))
            SetCharacterInst(empty, true);
    }
    // A clip still counted stays defined as a zombie until the count reaches 0 or a clean sweep
    // comes; Remove relies on this state to leave it defined.
    if (mnZombieCounter > 0)
        meState = kZombie;
}

// Takes the clip off the display for good. Pending loads, queued actions and queued frame scripts
// go first, so nothing queued earlier runs on a clip that is already cleared. The caller must have
// unlinked it from the list, whose reference is given back at the end; the clip may be freed
// there.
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
    // A count above 1 means someone besides the list holds the clip. With a list and one script
    // variable the count is 2, so the variable is left with an undefined clip; at 1 the Release
    // below is the last one and the mark would serve nobody. Zombies are skipped, as their sweep
    // marks them later.
    if (getRefCount() > 1 && meState == kNormal)
        setIsDefined(false);
    Release(); // the list's reference
}

// Lets pNew take over pOld's name, render data, depth, list position and entry in this clip's
// hash. pOld is not freed here but handed to the deferred release.
void KyvCIH::ReplaceZombieChild(KyvCIH* pNew, KyvCIH* pOld)
{
    if (!pNew || !pOld)
        return;
    // The old entry goes while pOld still has the name it was stored under; AddChild below stores
    // pNew under that same name.
    mNativeHash.Unset(&pOld->mName);
    pNew->mName = pOld->mName;
    pNew->CopyRenderDataFrom(pOld);
    // The fresh clip takes the old one's place in this clip's list.
    if (KyvDisplayList* list = GetDisplayList())
        if (KyvDisplayListState* state = list->getState())
        {
            // Read before removeItem, which may reset the links. It is null when the old clip was
            // the head.
            KyvCIH* prev = pOld->mpPrev;
            bool linked = prev != nullptr || state->pHead == pOld;
            // A clip with no predecessor that is not the head either is not in this list, and then
            // nothing is removed, inserted or released.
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
    // The reference taken above passes to the vector. If there is no vector or it cannot take the
    // value, the reference is dropped right here instead.
    if (!gpValuesToRelease || !gpValuesToRelease->PushValue(pOld))
        pOld->Release();
}

// The depth is copied along with the render data. Nothing happens unless both clips have an
// instance.
void KyvCIH::CopyRenderDataFrom(const KyvCIH* other)
{
    if (!other || !mpCharacterInst || !other->mpCharacterInst)
        return;
    mpCharacterInst->CopyRenderDataFrom(other->mpCharacterInst);
    mpCharacterInst->SetDepth(other->GetDepth());
}

namespace
{
constexpr u32 kEventLoad = 0x1, kEventEnterFrame = 0x2;
} // namespace

// Runs one step: the next frame and its actions, then the enterFrame event, the load event on the
// first tick, and last the children. Returns nonzero while the clip needs another tick; a clean
// clip returns 0 at once, and its whole subtree is skipped with it.
u32 KyvCIH::tick()
{
    KyvCharacterInst* inst = mpCharacterInst;
    if (!inst || !getIsDefined() || !mbDirty)
        return 0;
    // A button has no timeline of its own, so its dirty state is simply that of its children.
    if (inst->IsButton())
    {
        mbDirty = static_cast<KyvCharacterButtonInst*>(inst)->mDisplayList.tick(KyvAnimLevel_ALL, false) != 0;
        return mbDirty;
    }
    KyvCharacterSpriteInstBase* s = SpriteInst();
    if (!s)
        return 0;
    AddRef(); // scripts run from here may take the clip away
    const bool animation = AnimationInst() != nullptr;
    KyvMovieFrames movie = KyvMovieFrames::Of(this);
    const long frames = inst->GetCharacterConst().IsValid() ? static_cast<long>(movie.FrameCount()) : 0;
    const bool justLoaded = s->mbJustLoaded;
    s->mnGotoAnded = 0;
    // A clip that never showed a frame shows its first whatever its playing
    // state.
    if (s->mbIsPlaying || (justLoaded && gKyvInitParms.bUseNewClassInitOrder) || s->mnFrame < 0)
    {
        // Past the last frame (a one-frame clip on its frame too) the clip
        // seeks back to its first.
        const long next = s->GetCreatedDynamic() ? 0 : s->mnFrame + 1;
        // With 10 frames, a clip on frame 9 gets next 10 and seeks to 0. A one-frame clip on frame
        // 0 gets next 1, and jumpToFrame(0) then returns without replaying, as it is already
        // there. Without a valid character frames is 0, so the clip just rests on frame 0.
        if (next >= frames)
        {
            if (frames == 0)
                s->mnFrame = 0;
            else
                jumpToFrame(0);
        }
        else
        {
            // Set before the frame controls run, so code they reach sees the frame being built
            // rather than the one before.
            s->mnFrame = next;
            movie.doFrameControls(&s->mDisplayList, this, static_cast<int>(next));
            // The value is negative while this frame's actions are queued and positive once that
            // is done; for frame 0 both are 0. jumpToFrame, by contrast, stores the positive frame
            // before it queues.
            s->mnGotoAnded = -next;
            if (getIsDefined())
                movie.queueFrameActions(this, static_cast<int>(next));
            s->mnGotoAnded = next;
        }
    }
    const bool enterFrame = HasClipEvent(kEventEnterFrame) || HasEventMember(kEventEnterFrame);
    // A clip that has just loaded gets no enterFrame in its first tick unless it has an animation
    // instance. Clip actions and member handlers share this one test.
    if (getIsDefined() && (!justLoaded || animation) && enterFrame)
        queueClipEvents(kEventEnterFrame, 0, true);
    if (justLoaded)
    {
        if (getIsDefined() && (HasClipEvent(kEventLoad) || HasEventMember(kEventLoad)))
            queueClipEvents(kEventLoad, 0, true);
        // Cleared once the load event has had its chance, so it is queued at most once for this
        // instance.
        s->mbJustLoaded = false;
    }
    // Stays 1 for a clip with an enterFrame handler or a running timeline of several frames. A
    // stopped 20-frame clip without that handler takes its children's answer: if all are clean it
    // goes clean too, and is skipped until SetDirtyState wakes it.
    u32 dirty = 1;
    if (getIsDefined() && mpCharacterInst == s)
    {
        const u32 children = s->mDisplayList.tick(KyvAnimLevel_ALL, false);
        if (!enterFrame && (!s->mbIsPlaying || frames == 1))
            dirty = children;
    }
    // If a script swapped the instance, SetCharacterInst has already set the dirty state for the
    // new one, and this result of the old one must not overwrite it.
    if (mpCharacterInst == s)
        mbDirty = dirty != 0;
    Release();
    return dirty;
}

// Seeks to frame f, counted from 0. A frame out of range, the current frame, or a clip without a
// timeline or valid character leaves everything as it is.
void KyvCIH::jumpToFrame(s32 f)
{
    KyvCharacterSpriteInstBase* s = SpriteInst();
    if (!s || !getIsDefined() || !mpCharacterInst->GetCharacterConst().IsValid())
        return;
    KyvMovieFrames movie = KyvMovieFrames::Of(this);
    const s32 frames = static_cast<s32>(movie.FrameCount());
    if (f < 0 || f >= frames || f == s->mnFrame)
        return;
    AddRef();
    // One frame ahead is the same as normal play, so its controls go straight to the live list
    // without a replay.
    if (f == s->mnFrame + 1)
    {
        s->mnFrame = f;
        movie.doFrameControls(&s->mDisplayList, this, f);
    }
    else
    {
        // Replayed from the current frame when going ahead, else from the
        // first, then merged into the live list.
        const s32 current = s->mbJustLoaded || s->mnFrame < 0 ? 0 : static_cast<s32>(s->mnFrame);
        // From frame 4, a jump to 9 replays frames 4 to 9 and merges them as a move ahead; a jump
        // to 2 replays frames 0 to 2 and merges them as a move back. A clip that just loaded is
        // replayed from 0 in either case.
        const bool ahead = f > s->mnFrame;
        KyvPseudoDisplayList pseudo(this);
        for (s32 frame = f > current ? current : 0; frame <= f; ++frame)
            movie.DoTemporaryFrameControls(&pseudo, frame);
        s->mnFrame = f;
        s->mDisplayList.mergeState(pseudo, this, ahead);
    }
    // Building the frame may have undefined the clip or replaced its instance; the actions of the
    // old timeline are then not queued.
    if (getIsDefined() && mpCharacterInst == s)
    {
        s->mnGotoAnded = f;
        movie.queueFrameActions(this, f);
    }
    Release();
}

// Starting marks the clip dirty, or tick would pass it by. Stopping leaves the mark alone; the
// next tick works out whether the clip can rest.
void KyvCIH::SetIsPlaying(bool bPlaying)
{
    KyvCharacterSpriteInstBase* s = SpriteInst();
    if (!s)
        return;
    s->mbIsPlaying = bPlaying;
    if (bPlaying)
        SetDirtyState(true, true);
}

// Shapes, text, static text, undefined clips and clips without an instance are always set clean,
// whatever is asked. Clearing never touches the ancestors.
void KyvCIH::SetDirtyState(bool bDirty, bool bPropagate)
{
    const u32 kind = mpCharacterInst ? mpCharacterInst->mnCharInstType : 0;
    if (!bDirty || !mpCharacterInst || !getIsDefined() || kind == KyvCharacterType_Shape ||
        kind == KyvCharacterType_Text || kind == KyvCharacterType_StaticText)
    {
        mbDirty = false;
        return;
    }
    mbDirty = true;
    // The walk stops at the first ancestor already dirty, relying on the rule that a dirty clip's
    // ancestors are dirty too. Breaking that rule would leave a clip unticked, because a clean
    // parent's tick does not go down to its children.
    if (bPropagate)
        for (KyvCIH* p = mpParent; p && !p->mbDirty; p = p->mpParent)
            p->mbDirty = true;
}

// Adds this clip to the counters by the kind of its render item, not by the type of its instance.
// A clip without a render item is not counted, and neither are its children.
void KyvCIH::GetMovieclipInfo(MovieclipInformation& info, bool bRecurse) const
{
    const KyvCharacterInst* inst = mpCharacterInst;
    const KyvRenderItem* item = inst ? inst->GetRenderItem() : nullptr;
    if (!item)
        return;
    switch (item->GetKind())
    {
    case KyvCharacterType_Animation:
        ++info.nAnimations;
        break;
    case KyvCharacterType_Sprite:
        ++info.nMovieClips;
        break;
    case KyvCharacterType_Button:
        ++info.nButtons;
        break;
    case KyvCharacterType_StaticText:
        ++info.nStaticText;
        break;
    case KyvCharacterType_Text:
        ++info.nDynamicText;
        break;
    case KyvCharacterType_Morph:
        ++info.nMorph;
        break;
    case KyvCharacterType_Shape:
        ++info.nShapes;
        break;
    case KyvCharacterType_CustomControl:
        ++info.nCustomControls;
        break;
    default:
        break;
    }
    // A button's children are counted even without bRecurse; those of a sprite based clip need it.
    if (inst->IsButton() || (bRecurse && inst->IsSpriteBased()))
        for (const KyvCIH* c = FirstChild(); c; c = c->mpNext)
            c->GetMovieclipInfo(info, bRecurse);
}

// Drops everything this clip refers to, so that cycles between clips can be taken apart. Each
// pointer is cleared before its target is deleted or released, so a call that comes back here
// finds it null and does not free it twice.
void KyvCIH::DestroyGCPointers()
{
    if (KyvTarget* target = GetTargetSim())
        if (KyvLinker* linker = target->GetLinker())
            linker->CancelLoad(this);
    if (KyvCharacterInst* inst = mpCharacterInst)
    {
        // The list is prepared while the instance is still attached to the clip; after the next
        // step GetDisplayList would answer null.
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

// Reports the parent, the children in the display list and the hash members to the collector.
void KyvCIH::RegisterReferences()
{
    // A local of the base type, because the value may come back replaced by one that is not a
    // clip. The kind is checked before it is cast and stored again.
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

// Climbs to the clip without a parent and never returns null. After 4096 steps it gives up and
// returns the clip it has reached, so a looped parent chain cannot hang it.
KyvCIH* KyvCIH::GetRoot()
{
    KyvCIH* h = this;
    for (u32 n = 0; h->mpParent && n < 4096; ++n)
        h = h->mpParent;
    return h;
}

// A clip without an instance counts as a level holder. Static text, morphs and custom controls all
// come out as kOther.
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

// Properties ------------------------------------------------------------------

namespace
{
// A matrix counts as unrotated while both shear terms stay this small.
constexpr float kUnrotated = 1e-4f;
// Lowest factor a scale or size write stores in place of 0; a column of zeros would lose its
// direction and could not be scaled up again by a factor.
constexpr float kMinScale = 1e-4f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453290f;
// quirk: a width or height write never takes the x or y scale below this
// percentage.
constexpr float kMinSizePercent = 1.1322573f;

// Looks at the shear terms alone, so a mirrored clip with a = -1 and b = 0 counts as unrotated,
// and its x scale reads as -100.
bool Unrotated(const KyvMatrix& m)
{
    return std::fabs(m.b) < kUnrotated && std::fabs(m.c) < kUnrotated;
}

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// Scales a column (a, b) or (d, c) to s, keeping its direction; a column of
// zeros has none and takes s as an unrotated one.
void ScaleColumn(float& main, float& other, float s, bool unrotated)
{
    // For the column (3, 4) the length is 5, so a scale of 10 gives (6, 8). The unrotated case
    // writes the main term alone and leaves the small shear term as it was. The negated test also
    // catches a length that is not a number.
    const float k = Length(main, other);
    if (unrotated || !(k > 0.0f))
    {
        main = s;
        return;
    }
    main = s * main / k;
    other = s * other / k;
}

// The built-in numeric members and the property each reads and writes.
struct NumericMember
{
    const char* name;
    u32 property;
};
// The colour offsets kPropTR, kPropTG and kPropTB have no entry, so a script cannot reach them by
// name through this table.
constexpr NumericMember kNumericMembers[] = {
    {"_x", KyvCIH::kPropX},
    {"_y", KyvCIH::kPropY},
    {"_xscale", KyvCIH::kPropXScale},
    {"_yscale", KyvCIH::kPropYScale},
    {"_alpha", KyvCIH::kPropAlpha},
    {"_width", KyvCIH::kPropWidth},
    {"_height", KyvCIH::kPropHeight},
    {"_rotation", KyvCIH::kPropRotation},
    {"_visible", KyvCIH::kPropVisible},
    {"_z", KyvCIH::kPropZ},
    {"_xrotation", KyvCIH::kPropXRot},
    {"_yrotation", KyvCIH::kPropYRot},
};

const NumericMember* NumericMemberOf(const JxStringC& name)
{
    for (const NumericMember& m : kNumericMembers)
        if (name == m.name)
            return &m;
    return nullptr;
}
// The render-flags text of the sprite kinds' render items; null for the
// other kinds, which have none.
KyvRenderItemSprite* RenderFlagsItem(const KyvCharacterInst* inst)
{
    KyvRenderItem* item = inst ? inst->GetRenderItem() : nullptr;
    if (!item)
        return nullptr;
    switch (item->GetKind())
    {
    case KyvCharacterType_Sprite:
    case KyvCharacterType_Button:
    case KyvCharacterType_Animation:
    case KyvCharacterType_CustomControl:
        return static_cast<KyvRenderItemSprite*>(item);
    default:
        return nullptr;
    }
}
} // namespace

// Measures the clip's character and children through the clip's own matrix, which gives a
// rectangle in the parent's coordinates. The start values are inverted extremes that the first
// real extent replaces.
void KyvCIH::GetBoundingRect(KyvRect* out) const
{
    KyvRect r{3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    if (mpCharacterInst)
    {
        const KyvMatrix& m = mpCharacterInst->GetPositionMatrixConst();
        mpCharacterInst->GetCharacterConst().GetBoundingRect(&m, r);
        if (KyvDisplayList* children = mpCharacterInst->GetDisplayList())
            children->GetBoundingRect(&m, r);
    }
    // Still inverted means nothing was measured, and an empty rectangle is returned. The negated
    // tests also turn bounds that are not numbers into an empty one.
    if (!(r.fLeft <= r.fRight) || !(r.fTop <= r.fBottom))
        r = KyvRect{};
    *out = r;
}

// Reads a property in script units: scales and alpha in percent, angles in degrees. Without an
// instance the identity transforms are read, giving a scale of 100 and a position of 0; an unknown
// property gives -1.
float KyvCIH::GetProceduralProperty(u32 property) const
{
    const KyvCharacterInst* inst = mpCharacterInst;
    const KyvMatrix& m = inst ? inst->GetPositionMatrixConst() : gIdentityMatrix;
    const KyvCXForm& cx = inst ? inst->GetColorMatrixConst() : gIdentityCXForm;
    const KyvRenderItem* item = inst ? inst->GetRenderItem() : nullptr;
    switch (property)
    {
    case kPropX:
        return m.tx;
    case kPropY:
        return m.ty;
    // Without rotation the sign is kept, so a mirrored clip reads negative. With rotation the
    // column's length is used: a = 0.6 and b = 0.8 read as 100, and a length has no sign.
    case kPropXScale:
        return (Unrotated(m) ? m.a : Length(m.a, m.b)) * 100.0f;
    case kPropYScale:
        return (Unrotated(m) ? m.d : Length(m.c, m.d)) * 100.0f;
    case kPropWidth:
    case kPropHeight:
    {
        KyvRect r;
        GetBoundingRect(&r);
        const float size = property == kPropWidth ? r.fRight - r.fLeft : r.fBottom - r.fTop;
        return size < 0.0f ? 0.0f : size;
    }
    case kPropRotation:
    {
        // Once an angle has been written it is given back as stored. A written -270 reads as -270,
        // where the matrix could only yield 90.
        if (mbHasRot)
            return mfRot;
        const float k = Length(m.a, m.b);
        if (Unrotated(m) || !(k > 0.0f))
            return 0.0f; // a column of zeros has no angle
        // acos covers 0 to 180 degrees, so the sign has to come from b: a = 0 with b = -1 gives
        // 90, returned as -90. The clamp keeps a rounding excess over 1 from making acos fail.
        const float angle = std::acos(std::clamp(m.a / k, -1.0f, 1.0f)) * kDegreesPerRadian;
        return m.b < 0.0f ? -angle : angle;
    }
    case kPropAlpha:
        // A stored 255 is 100 percent, so 51 reads as 20.
        return static_cast<float>(cx.scale.GetValue(0)) * 100.0f / 255.0f;
    case kPropTR:
    case kPropTG:
    case kPropTB:
        // Channel 0 is alpha, so the three colour offsets use channels 1 to 3.
        return static_cast<float>(cx.translate.GetValue(property - kPropTR + 1));
    case kPropVisible:
        return inst && inst->GetIsVisible() ? 1.0f : 0.0f;
    case kPropZ:
        return item ? item->GetZPosition() : 0.0f;
    case kPropYRot:
        return item ? item->GetYRotation() : 0.0f;
    case kPropXRot:
        return item ? item->GetXRotation() : 0.0f;
    default:
        return -1.0f;
    }
}

// Sorts properties by range after kPropVisible: from kPropZ up they go to the render item, from
// kPropAlpha up to the colour transform, the rest to the matrix. The tests depend on the order of
// the property constants, so a new one must be placed in the right range.
void KyvCIH::SetProceduralProperty(u32 property, float value, bool bFromScript)
{
    KyvCharacterInst* inst = mpCharacterInst;
    if (!inst || property >= kPropCount)
        return;
    // Records whether the latest change came from a script. A visibility change leaves the mark as
    // it was.
    if (property != kPropVisible)
        mbASChange = bFromScript;
    KyvRenderItem* item = inst->GetRenderItem();
    if (property == kPropVisible)
    {
        inst->SetIsVisible(value > 0.5f);
        return;
    }
    if (property >= kPropZ)
    {
        if (!item)
            return;
        if (property == kPropZ)
            item->SetZPosition(value);
        else if (property == kPropYRot)
            item->SetYRotation(value);
        else
            item->SetXRotation(value);
        return;
    }
    if (property >= kPropAlpha)
    {
        KyvCXForm* cx = inst->GetColorMatrixWritable();
        if (!cx)
            return;
        // Negative alpha is stored as 0, and 20 percent becomes 51. No upper limit is applied
        // here.
        if (property == kPropAlpha)
            cx->scale.SetValue(0, value < 0.0f ? 0 : KyvFloatToInt(255.0f * value / 100.0f));
        else
            cx->translate.SetValue(property - kPropTR + 1, KyvFloatToInt(value));
        return;
    }
    // The size is measured before the matrix changes.
    KyvRect r;
    if (property == kPropWidth || property == kPropHeight)
        GetBoundingRect(&r);
    KyvMatrix* m = inst->GetPositionMatrixWritable();
    if (!m)
        return;
    switch (property)
    {
    case kPropX:
        m->tx = value;
        break;
    case kPropY:
        m->ty = value;
        break;
    case kPropXScale:
    case kPropYScale:
    {
        float s = value / 100.0f;
        if (s == 0.0f)
            s = kMinScale; // quirk: a scale of 0 is stored as 0.0001
        if (property == kPropXScale)
            ScaleColumn(m->a, m->b, s, Unrotated(*m));
        else
            ScaleColumn(m->d, m->c, s, Unrotated(*m));
        break;
    }
    case kPropRotation:
    {
        // quirk: only angles past a half turn either way are brought back,
        // so -270 stays -270.
        if (value > 180.0f || value < -180.0f)
            value = std::fmod(value, 360.0f);
        // fmod keeps the sign and brings the value within a full turn: 540 becomes 180 and stays,
        // while 270 comes through unchanged and becomes -90 here.
        if (value > 180.0f)
            value -= 360.0f;
        // Kept beside the matrix so that a read gives back this angle instead of one worked out
        // from rounded terms.
        mbHasRot = true;
        mfRot = value;
        const float rad = value * kRadiansPerDegree;
        // Both scales are taken from the old matrix before its terms are overwritten. An unscaled
        // clip turned by 90 degrees gets a = 0, b = 1, c = -1, d = 0, up to rounding.
        const float xs = Length(m->a, m->b), ys = Length(m->c, m->d);
        m->a = xs * std::cos(rad);
        m->b = xs * std::sin(rad);
        m->c = -ys * std::sin(rad);
        m->d = ys * std::cos(rad);
        break;
    }
    case kPropWidth:
    case kPropHeight:
    {
        const bool width = property == kPropWidth;
        if (value < 0.0f)
            return;
        if (value == 0.0f)
            value = kMinScale;
        const float size = width ? r.fRight - r.fLeft : r.fBottom - r.fTop;
        // An empty clip has no size to relate the new value to, so the write is dropped rather
        // than divided by 0.
        if (size == 0.0f)
            return;
        const float s = std::max(value / size, kMinScale);
        if (Unrotated(*m))
        {
            // A clip 200 wide at full scale set to a width of 100 has s = 0.5 and is passed on as
            // an x scale of 50 percent. The floor in percent applies on this path alone.
            const float percent = std::max(100.0f * (width ? m->a : m->d) * s, kMinSizePercent);
            SetProceduralProperty(width ? kPropXScale : kPropYScale, percent, true);
            return;
        }
        // With rotation both terms of the column are multiplied by the same factor, which keeps
        // its direction.
        if (width)
        {
            m->a *= s;
            m->b *= s;
        }
        else
        {
            m->d *= s;
            m->c *= s;
        }
        break;
    }
    default:
        break;
    }
}

namespace
{
// The blend modes by name, 1 ("normal") to 14 ("hardlight").
constexpr u32 kBlendModes = 14;

// The kinds that take blendMode and filters. For the others a read gives "normal" or undefined,
// and a write is not taken as a built-in one.
bool HasBlendMember(KyvCIH::Type t)
{
    return t == KyvCIH::kSprite || t == KyvCIH::kAnimation || t == KyvCIH::kText || t == KyvCIH::kButton;
}

// Turns a script value into a mode number. An unknown name, an undefined value or another kind
// gives 1, while a number passes through unchecked.
u32 BlendModeOf(KyvValue* value)
{
    if (!value || !value->getIsDefined())
        return 1;
    switch (value->GetKind())
    {
    case KyvVFT_StringValue:
    {
        JxStringC text;
        if (!value->toString(text))
            return 1;
        // The string codes of the names must stay consecutive from SC_BlendNormal: the third name
        // is found at SC_BlendNormal + 2 and gives mode 3.
        for (u32 m = 1; m <= kBlendModes; ++m)
            if (KyvStricmp(text.c_str(),
                           StringPool::GetString(static_cast<StringCode>(SC_BlendNormal + m - 1)).c_str()) ==
                0)
                return m;
        return 1;
    }
    case KyvVFT_Integer:
    case KyvVFT_Float:
        return static_cast<u32>(value->toInteger());
    default:
        return 1;
    }
}
} // namespace

// Finds a built-in member; null means the name is not one, or that its value could not be made.
// The order sets what wins: a text field's own members come before the clip methods, and those
// before the names tested below.
KyvValue* KyvCIH::objectMemberLookup(KyvValue*, const JxStringC* pName) const
{
    if (!getIsDefined() || !pName)
        return nullptr;
    if (GetType() == kText)
        if (KyvValue* v = KyvTextMemberLookup(const_cast<KyvCIH*>(this), *pName))
            return v;
    if (KyvValue* method = KyvClipMethod(*pName))
        return method;
    if (*pName == "blendMode")
    {
        if (!HasBlendMember(GetType()))
            return KyvString::Create(StringPool::GetString(SC_BlendNormal));
        const u32 mode = mpCharacterInst->GetBlendMode();
        if (mode >= 1 && mode <= kBlendModes)
            return KyvString::Create(
                StringPool::GetString(static_cast<StringCode>(SC_BlendNormal + mode - 1)));
        // A number outside the named range, which a script can store, is handed back as it is.
        return KyvInteger::Create(static_cast<s32>(mode));
    }
    if (*pName == "filters")
    {
        if (!HasBlendMember(GetType()))
            return gpUndefinedValue;
        KyvCIH* self = const_cast<KyvCIH*>(this);
        const JxStringC& key = StringPool::GetString(SC_filters);
        KyvValue* stored = Lookup(&key);
        if (!stored || stored->GetKind() != KyvVFT_Array)
        {
            // The first read stores an empty array, so later reads find one.
            KyvArray* empty = KyvArray::Create();
            if (!empty)
                return nullptr;
            self->Set(&key, empty);
            stored = empty;
        }
        // The script gets a copy; changing it has no effect on the clip until it is assigned to
        // filters again, where objectMemberSet copies it once more.
        return KyvFilter::CloneArray(static_cast<KyvArray*>(stored));
    }
    // Names without a leading underscore end here, found or not. The tests below see underscore
    // names alone, so a new built-in without one must go above this line.
    if (pName->c_str()[0] != '_')
        return KyvGlobalFunctionNamed(*pName);
    if (const NumericMember* member = NumericMemberOf(*pName))
    {
        float v = GetProceduralProperty(member->property);
        if (GetType() == kText && (member->property == kPropX || member->property == kPropY))
        {
            // A field that keeps its anchor while auto-sizing is laid out first.
            const KyvRenderItemDynamicText* t = static_cast<KyvCharacterTextInst*>(mpCharacterInst)->Text();
            if (t && (t->meBoxAlignment == 1 || t->meBoxAlignment == 2) &&
                !(t->meFlags & KyvTextFlags::kCurrent))
            {
                EnsureStringAllocated(const_cast<KyvCIH*>(this));
                // Read again because the layout may have moved the field.
                v = GetProceduralProperty(member->property);
            }
            v += KyvTextBoxEdge(this, member->property == kPropY);
        }
        if (member->property == kPropVisible)
            return KyvBoolean::Create(v == 1.0f);
        return KyvFloat::Create(v);
    }
    if (*pName == "_currentframe" || *pName == "_totalframes" || *pName == "_framesloaded")
    {
        // A clip without a timeline has no frames to tell of.
        const KyvCharacterSpriteInstBase* sprite = SpriteInst();
        if (!sprite)
            return gpUndefinedValue;
        // Frame 0 reads as 1, and a sprite that has not shown a frame reads as 0 or less. The
        // other two names both give the character's frame count.
        if (*pName == "_currentframe")
            return KyvFloat::Create(static_cast<float>(sprite->mnFrame + 1));
        return KyvInteger::Create(
            static_cast<s32>(sprite->GetCharacterConst().W(KyvLayout::kMovieFrameCount)));
    }
    if (*pName == "_renderflags")
    {
        const KyvRenderItemSprite* item = RenderFlagsItem(mpCharacterInst);
        return item ? KyvString::Create(item->msRenderFlags) : nullptr;
    }
    KyvCIH* self = const_cast<KyvCIH*>(this);
    if (*pName == "_name")
    {
        if (!mpParent)
            return KyvString::Create("");
        JxStringC path;
        KyvClipPath(self, path, false); // names an unnamed clip
        return KyvString::Create(mName);
    }
    if (*pName == "_target" || *pName == "_url")
    {
        JxStringC path;
        // The same clip reads as "/a/b" for _target and "_level0.a.b" for _url.
        if (!KyvClipPath(self, path, *pName == "_target"))
            return nullptr;
        return KyvString::Create(path);
    }
    if (*pName == "_droptarget")
    {
        const bool sprite = mpCharacterInst && mpCharacterInst->mnCharInstType == KyvCharacterType_Sprite;
        return KyvString::Create(
            sprite ? static_cast<const KyvCharacterSpriteInst*>(mpCharacterInst)->mszDropTarget
                   : JxStringC());
    }
    if (*pName == "_xmouse" || *pName == "_ymouse")
    {
        // The pointer in the clip's own coordinates (none without an inverse).
        KyvMatrix toStage, toClip;
        GetGlobalMatrix(toStage);
        float x = 0.0f, y = 0.0f;
        if (toClip.KyvMatrixInverse(&toStage))
        {
            const float mx = static_cast<float>(KyvAnimationTarget::snXMousePos);
            const float my = static_cast<float>(KyvAnimationTarget::snYMousePos);
            x = toClip.a * mx + toClip.c * my + toClip.tx;
            y = toClip.b * mx + toClip.d * my + toClip.ty;
        }
        return KyvFloat::Create(*pName == "_xmouse" ? x : y);
    }
    return nullptr;
}

// Returns 1 when the write was dealt with here, and 0 when it was not, which leaves the value to
// be kept as an ordinary member.
int KyvCIH::objectMemberSet(KyvValue*, const JxStringC* pName, KyvValue* pValue)
{
    if (!pName || !getIsDefined())
        return 0;
    if (*pName == "_target")
        return 1; // read only
    if (*pName == "_renderflags")
    {
        // The text also stays an ordinary member.
        KyvRenderItemSprite* item = RenderFlagsItem(mpCharacterInst);
        JxStringC text;
        if (item && pValue && pValue->GetKind() == KyvVFT_StringValue && pValue->toString(text))
            item->msRenderFlags = text;
        return 0;
    }
    const Type type = GetType();
    if (type == kText && KyvTextMemberSet(this, *pName, pValue))
        return 1;
    if (*pName == "blendMode")
    {
        if (!HasBlendMember(type))
            return 0;
        const u32 mode = BlendModeOf(pValue);
        mpCharacterInst->SetBlendMode(mode);
        // Modes 0 and 1 do not count as having a blend mode.
        mbHasBlendMode = mode >= 2;
        return 1;
    }
    if (*pName == "filters" && HasBlendMember(type))
    {
        const JxStringC& key = StringPool::GetString(SC_filters);
        if (!pValue || !pValue->getIsDefined())
        {
            Set(&key, gpUndefinedValue);
            mbHasFilters = false;
        }
        else if (pValue->GetKind() == KyvVFT_Array)
        {
            // Stored as a copy, so later changes to the script's own array do not reach the clip.
            // If the copy fails, the filters set before stay.
            KyvArray* copy = KyvFilter::CloneArray(static_cast<KyvArray*>(pValue));
            if (copy)
            {
                Set(&key, copy);
                mbHasFilters = copy->GetLength() > 0;
            }
        }
        return 1; // any other value is accepted and ignored
    }
    if (const NumericMember* member = NumericMemberOf(*pName))
    {
        const bool takes =
            type == kSprite || type == kAnimation || type == kLevelHolder || type == kButton || type == kText;
        // Shapes and the kOther kinds do not take these names as built-in ones, and an undefined
        // value changes no property.
        if (!takes || !pValue || !pValue->getIsDefined())
            return 0;
        float v = pValue->toFloat();
        if (type == kText && (member->property == kPropX || member->property == kPropY))
            v += 2.0f; // quirk: a text field's position is written 2 past the value, whatever its box
        SetProceduralProperty(member->property, v, true);
        return 1;
    }
    if (SetEventMember(*pName, pValue))
        return 1;
    // Any other name ends here as not handled. So does _name on a clip without a parent, as there
    // is no hash to store it in.
    if (!(*pName == "_name") || !pValue || !mpParent)
        return 0;
    JxStringC text;
    if (!pValue->toString(text))
        return 1;
    // The entry is removed while mName still holds the old key. Changing the name first would
    // leave the clip reachable under both names.
    mpParent->mNativeHash.Unset(&mName);
    mName = text;
    mpParent->AddChild(this);
    return 1;
}

// Stores the child in this clip's hash under its current name, which is how scripts find it.
// Whoever changes the name later must unset the old key first.
bool KyvCIH::AddChild(KyvCIH* child)
{
    return child && Set(&child->mName, child);
}

// Appends the text form of a clip: the dotted path for the kinds that have one, a fixed text for
// the rest, the bare name without an instance. False means the text could not be built.
bool KyvCIH::AppendText(JxStringC& out)
{
    if (!mpCharacterInst)
        return out += mName;
    switch (mpCharacterInst->mnCharInstType)
    {
    case KyvCharacterType_Sprite:
    case KyvCharacterType_Animation:
    case KyvCharacterType_Button:
    case KyvCharacterType_Text:
    case KyvCharacterType_StaticText:
    case KyvCharacterType_Level:
    {
        JxStringC path;
        return KyvClipPath(this, path, false) && (out += path);
    }
    case KyvCharacterType_Shape:
        return out += "Shape Instance";
    default: // a morph, a custom control
        return out += "No Instance Name";
    }
}

namespace
{
// Recurses to the root first, so the text grows from the root down: "_level0", then ".a", then
// ".b". In slash form level 0 adds nothing, giving "/a/b", while level 2 gives "_level2/a/b". A
// negative level counts as 0, and a chain deeper than the limit fails.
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
    // Asking for a path thus changes the tree: an unnamed clip at depth 5 becomes "instance5" and
    // is stored in its parent, so that the path returned leads back to it.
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

// Replaces the contents of out. After a failure out may hold the part of the path built so far, so
// the result must be checked before it is used.
bool KyvClipPath(KyvCIH* clip, JxStringC& out, bool bSlash)
{
    out.Clear();
    out.Validate();
    if (!clip)
        return false;
    if (!AppendPath(clip, out, bSlash, 0))
        return false;
    // The level 0 root adds no text in slash form; its path is the slash alone.
    if (bSlash && out.IsEmpty())
        out = "/";
    return true;
}

// Lets go of zombies whose counter has reached 0, or of all zombies when bClean is set. It walks
// from the end so that removing an entry does not shift those still to be visited.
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
        // The entry and the zombie state go first. A sweep started from one of the calls below
        // then no longer finds this clip and cannot release it twice; the vector's reference keeps
        // it alive until the end.
        v->RemoveAt(i);
        clip->meState = KyvCIH::kNormal;
        clip->setGCRoot(0);
        // Out of the display for good: holders see an undefined clip.
        clip->setIsDefined(false);
        if (KyvCharacterAnimationInst* movie = clip->AnimationInst())
        {
            // Has to come before DestroyGCPointers, which deletes the instance through which the
            // file is reached.
            if (movie->mpFile)
                movie->mpFile->setState(KyvFile::Resolved);
            clip->DestroyGCPointers(); // drops what it names; the collector takes the rest
            gbGarbageCollectThisFrame = true;
        }
        clip->Release(); // the vector's reference: the last holder frees it
    }
}

// Masks clip with mask, or unmasks it when mask is null. The link is kept as two hidden members:
// clip stores the mask under one key and the mask stores clip under the other. Both sides must
// change together, since ClearCIH follows either one.
void KyvSetClipMask(KyvCIH* clip, KyvCIH* mask)
{
    if (!clip || !clip->mpCharacterInst)
        return;
    const JxStringC& master = StringPool::GetHidden(HSC_MaskMaster);
    const JxStringC& slave = StringPool::GetHidden(HSC_MaskSlave);
    KyvRenderItem* item = clip->mpCharacterInst->mpRenderItem;
    // The old pair is always undone first, so a clip moved from one mask to another does not leave
    // the first still marked as a mask.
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
    // Without a usable mask the clip is simply left unmasked, as the old link is gone by now.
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
