// A clip's events as input routing asks for them: which events it handles
// (clip-action blocks and handler members), turning one event into queued
// script work, and the clip's place on the stage (visibility, paint order,
// stage matrix and bounds).
#include <cstring>

#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvClipMethods.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvScriptFunction.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Render/KyvRenderingContext.h"
#include "uiruntime/String/StringPool.h"

namespace
{
using namespace KyvLayout;

// Ties one event bit to the name of the member that handles it. The row order matters when a mask
// has several bits, as the first matching row wins.
struct EventRow
{
    u32 flag;
    const char* name;
};
// Searched front to back.
constexpr EventRow kClipEvents[] = {
    {0x2, "onEnterFrame"},     {0x400, "onPress"},    {0x800, "onRelease"},   {0x1000, "onReleaseOutside"},
    {0x10, "onMouseDown"},     {0x20, "onMouseUp"},   {0x8, "onMouseMove"},   {0x80, "onKeyUp"},
    {0x40, "onKeyDown"},       {0x1, "onLoad"},       {0x4, "onUnload"},      {0x100, "onData"},
    {0x2000, "onRollOver"},    {0x4000, "onRollOut"}, {0x8000, "onDragOver"}, {0x10000, "onDragOut"},
    {0x80000, "onMouseWheel"},
};
// kInitialize, kKeyPress and kConstruct have no row in the table above: they come from clip-action
// blocks alone and have no handler member.
constexpr u32 kEnterFrame = 0x2, kLoad = 0x1, kUnload = 0x4, kInitialize = 0x200, kKeyPress = 0x20000,
              kConstruct = 0x40000, kRollOver = 0x2000, kRollOut = 0x4000;
// The events that put a clip in the input set. Load, enter frame, unload, data, initialize and
// construct are left out.
constexpr u32 kMouseAndKeyEvents = 0xBFCF8;

const char* HandlerName(u32 kind)
{
    // Meant for one event at a time. A mask of 0x3 answers onEnterFrame, whose row comes before
    // onLoad, and 0x20000 answers null.
    for (const EventRow& r : kClipEvents)
        if (r.flag & kind)
            return r.name;
    return nullptr;
}

// Follows the prototype chain from v and stops at the first table with one of the asked bits. Bits
// of tables further up are not merged in. The step limit ends the walk even if the chain loops.
u32 TableBits(const KyvValue* v, u32 nEvent)
{
    for (u32 n = 0; v && n < KyvHostLimits::kMaxProtoChain; ++n)
    {
        const KyvNativeHash* table = v->GetNativeHashVirtual();
        if (!table)
            return 0;
        if (table->nEventHandlers & nEvent)
            return table->nEventHandlers & nEvent;
        v = table->mp__proto__;
    }
    return 0;
}

// Clips a stage walk counts past: at most the nesting limit.
u32 Height(const KyvCIH* c)
{
    // A clip without a parent has height 0 and its child has 1. The clip must not be null.
    u32 n = 0;
    for (; c->mpParent; c = c->mpParent)
        ++n;
    return n;
}
} // namespace

// Every handler's name begins "on" (names compare case-sensitively), so other
// names are told apart by their first two bytes.
constexpr bool EveryHandlerBeginsOn()
{
    for (const EventRow& r : kClipEvents)
        if (r.name[0] != 'o' || r.name[1] != 'n')
            return false;
    return true;
}
// KyvEventMemberFlag turns names away by these two letters, so a new row with another beginning
// must stop the build.
static_assert(EveryHandlerBeginsOn());

u32 KyvEventMemberFlag(const JxStringC& name)
{
    const char* text = name.c_str();
    // A cheap way out, as most member names are not events. An empty name ends at the first test,
    // before the second byte is read.
    if (text[0] != 'o' || text[1] != 'n')
        return 0;
    for (const EventRow& r : kClipEvents)
        if (name == r.name)
            return r.flag;
    return 0;
}

u32 KyvCIH::HasClipEvent(u32 nEvent) const
{
    // Bits of the clip-action blocks only; clips that are not sprites have none.
    const KyvCharacterSpriteInstBase* s = SpriteInst();
    return s ? s->mnObjectClipActions & nEvent : 0;
}

u32 KyvCIH::HasEventMember(u32 nEvent) const
{
    return TableBits(this, nEvent);
}

// Handles the clip-action blocks first, then the handler member if the call comes from the
// listener set. True means that something ran or was handed to the queue.
bool KyvCIH::queueClipEvents(u32 kind, u32 input, bool bFromListenerSet)
{
    if (GetType() == kText || !getIsDefined())
        return false;
    const bool member = HasEventMember(kind) != 0;
    if (!HasClipEvent(kind) && !member)
        return false;
    KyvAnimationTarget* target = gpKyvAnimationTarget;
    if (!target)
        return false;
    bool queued = false;
    if (const KyvCharacterSpriteInstBase* s = SpriteInst(); s && s->mpClipActions)
    {
        const KyvCharacter set(s->mpClipActions);
        const u32 n = set.IsValid() ? set.W(kEventSetCount) : 0, blocks = n ? set.W(kEventSetBlocks) : 0;
        for (u32 i = 0; blocks && i < n; ++i)
        {
            const KyvCharacter block(blocks + i * kEventBlockSize);
            const u32 triggers = block.W(0), stream = block.W(kEventBlockStream);
            if (!(triggers & kind) || !stream)
                continue;
            if (kind & (kInitialize | kUnload | kConstruct))
            {
                // These run at once, with the clip as this.
                AddRef();
                KyvFrameScriptRunner()->RunStream(stream, GetFile(), this, false);
                Release();
                return true;
            }
            if (kind & kKeyPress)
            {
                // The key is kept above bit 17 of input: 0x1A0000 shifted down by 17 is 13, and
                // blocks for another key are skipped.
                if (block.W(4) != (input >> 17))
                    continue;
                queued |= target->Queue().AddActionFront(stream, this, input);
            }
            else if (kind & kEnterFrame)
                queued |= target->Queue().AddActionFront(stream, this, 0);
            else
                queued |= target->Queue().AddActionBack(stream, this, input);
        }
    }
    if (!bFromListenerSet || !member)
        return queued;
    const char* name = HandlerName(kind);
    if (!name)
        return queued;
    const JxStringC key(name);
    KyvValue* fn = Lookup(&key);
    // Tells a handler set on the clip itself from an inherited one; both the binding and the queue
    // order below depend on it.
    const bool own = fn != nullptr;
    if (!fn)
        fn = findChild(&key, this);
    if (!fn || !fn->getIsDefined())
        return queued;
    s32 nArgs = 0;
    KyvScriptFunctionBase* bound = nullptr;
    if (fn->isScriptFunction())
    {
        // An inherited handler made in another clip runs in this one.
        auto* handler = static_cast<KyvScriptFunctionBase*>(fn);
        // The copy is made only for an inherited handler that belongs to another clip. An own
        // handler keeps the clip it was made in.
        if (!own && handler->mpCIH != this)
            bound = handler->BoundCopy(this, handler->mpParentAnim);
        if (bound)
        {
            bound->AddRef(); // the queue's reference keeps it; none is left at a full queue
            fn = bound;
        }
        nArgs = static_cast<KyvScriptFunctionBase*>(fn)->GetNumArguments();
    }
    // Roll events and an inherited onLoad go to the back and everything else to the front, so a
    // clip's own onLoad is put ahead of work already queued.
    const bool back = (kind & (kRollOver | kRollOut)) || (!own && (kind & kLoad));
    if (back)
        target->Queue().AddFunctionBack(this, fn, nArgs, input);
    else
        target->Queue().AddFunctionFront(this, fn, nArgs, input);
    if (bound)
        bound->Release();
    return true;
}

// Answers 1 when the name was an event and has been dealt with, 0 when the caller should treat it
// as an ordinary member.
int KyvCIH::SetEventMember(const JxStringC& name, KyvValue* pValue)
{
    const u32 flag = KyvEventMemberFlag(name);
    if (!flag || GetType() == kText)
        return 0;
    if (pValue)
        Set(&name, pValue);
    else
        mNativeHash.Unset(&name);
    // Assigning undefined stores the value but drops the bit: with bits 0x402, an undefined
    // onPress leaves 0x2. A null pointer removes the member as well.
    const bool defined = pValue && pValue->getIsDefined();
    mNativeHash.nEventHandlers =
        defined ? (mNativeHash.nEventHandlers | flag) : (mNativeHash.nEventHandlers & ~flag);
    if (defined && flag == kEnterFrame)
        SetDirtyState(true, true);
    KyvAnimationTarget* target = gpKyvAnimationTarget;
    const Type type = GetType();
    const bool sprite = type == kSprite || type == kAnimation;
    if (target && sprite && (flag & kMouseAndKeyEvents))
    {
        // Checked first so that a clip is not entered twice. It leaves the set only when no mouse
        // or key event remains, so clearing onPress while onRelease is still handled keeps it in.
        if (defined && !target->mInputSet.has(this))
            target->mInputSet.add(this);
        else if (!defined && !HasEvent(kMouseAndKeyEvents))
            target->mInputSet.remove(this);
    }
    return 1;
}

bool KyvCIH::IsVisible() const
{
    // One hidden ancestor is enough to hide the clip. A clip without a character instance does not
    // hide anything.
    for (const KyvCIH* c = this; c; c = c->mpParent)
        if (c->mpCharacterInst && !c->mpCharacterInst->GetIsVisible())
            return false;
    return true;
}

bool KyvCIH::IsParent(const KyvCIH* descendant) const
{
    // Starts at the parent, so a clip is not its own parent, and any ancestor counts, however far
    // up. Null answers false.
    for (const KyvCIH* c = descendant ? descendant->mpParent : nullptr; c; c = c->mpParent)
        if (c == this)
            return true;
    return false;
}

// True if this clip is painted over other. Related clips are settled first; for the rest, the
// branches are followed up to where they part, and the depths there decide.
bool KyvCIH::CheckIfHigher(const KyvCIH* other) const
{
    if (!other || other == this)
        return false;
    if (other->IsParent(this))
        return true; // drawn over its ancestor
    if (IsParent(other))
        return false;
    const KyvCIH* a = this;
    const KyvCIH* b = other;
    u32 ha = Height(a), hb = Height(b);
    // Levels the two, so that both climb in step below: heights 3 and 1 move a up by two.
    for (; ha > hb; --ha)
        a = a->mpParent;
    for (; hb > ha; --hb)
        b = b->mpParent;
    // Stops when both are children of one parent, or both have none. Only there can their depths
    // be compared.
    while (a->mpParent != b->mpParent)
    {
        a = a->mpParent;
        b = b->mpParent;
    }
    return a->GetDepth() > b->GetDepth();
}

void KyvCIH::GetGlobalMatrix(KyvMatrix& out) const
{
    out = KyvMatrix{};
    for (const KyvCIH* c = this; c; c = c->mpParent)
    {
        if (!c->mpCharacterInst)
            continue;
        KyvMatrix m;
        // Goes outward from the clip, applying each ancestor's matrix to what has been gathered so
        // far. The product goes to m because out is still being read.
        KyvRenderingContext::multMatrix(c->mpCharacterInst->GetPositionMatrixConst(), out, m);
        out = m;
    }
}

void KyvCIH::GetGlobalBoundingRect(KyvRect* out) const
{
    // Starts inside out, with the largest float as left and top, so that the first real bounds
    // replace every side.
    KyvRect r{3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    if (mpCharacterInst)
    {
        KyvMatrix m;
        GetGlobalMatrix(m);
        mpCharacterInst->GetCharacterConst().GetBoundingRect(&m, r);
        if (KyvDisplayList* children = mpCharacterInst->GetDisplayList())
            children->GetBoundingRect(&m, r);
    }
    // Still inside out means nothing was added, and the result becomes an empty rectangle. Written
    // with negations so that a NaN side ends up here too.
    if (!(r.fLeft <= r.fRight) || !(r.fTop <= r.fBottom))
        r = KyvRect{};
    *out = r;
}

// Class binding ------------------------------------------------------------------

// The handler names are looked up through the members, whose names compare
// without case: an "ONPRESS" member is the onPress handler here, while
// assigning "ONPRESS" to a clip makes no event member (a clip's built-in
// member names, KyvEventMemberFlag's among them, are exact).
bool KyvCIH::FindAndSetEvents()
{
    bool input = false;
    for (const EventRow& r : kClipEvents)
    {
        // Events already marked on this clip are passed over, so they do not count towards the
        // result either.
        if (!(r.flag & 0xBFDFFu) || (mNativeHash.nEventHandlers & r.flag))
            continue;
        const JxStringC key(r.name);
        KyvValue* fn = findChild(&key, this);
        if (!fn || !fn->getIsDefined())
            continue;
        mNativeHash.nEventHandlers |= r.flag;
        input |= (r.flag & kMouseAndKeyEvents) != 0;
    }
    // True only if a mouse or key handler was newly found, which tells the caller to enter the
    // clip in the input set.
    return input;
}

// Gives a placed clip its prototype and, if its export name has a registered class, runs that
// constructor on it. False only when the clip was no longer defined at the end.
bool KyvCIH::AssociateInstToClass()
{
    KyvCharacterSpriteInstBase* s = SpriteInst();
    if (!s || s->GetCreatedDynamic() || !getIsDefined())
        return true;
    // Every placed clip is a MovieClip with a prototype of its own.
    if (KyvPrototype* own = KyvPrototype::Create())
        mNativeHash.SetPrototype(own);
    // The default for a clip without a class; the constructor's prototype replaces it further
    // down.
    mNativeHash.Set__Proto__(gpGlobalMovieclipPrototype);
    if (KyvCharacterHelper::IsMovieCharacter(s->GetCharacterConst()) || !gpObjRegistrationHash)
        return true;
    KyvCharacterAnimationInst* movie = mpParent ? mpParent->RootMovie() : RootMovie();
    if (!movie)
        return true;
    // The first export naming the clip's character decides.
    const KyvCharacter main = movie->GetCharacterConst();
    const KyvCharacter mine = s->GetCharacterConst();
    const u32 nExports = main.W(kAnimExportCount), exports = main.W(kAnimExports);
    const char* exportName = nullptr;
    for (u32 i = 0; exports && i < nExports && !exportName; ++i)
    {
        const KyvCharacter e(exports + i * kExportSize);
        // Export ids may be negative and are used by their size, as in FindExport.
        const s32 id = e.S(kExportId);
        if (main.Sibling(id < 0 ? -id : id) == mine)
            exportName = e.Text(kExportName);
    }
    if (!exportName)
        return true;
    const JxStringC name(exportName);
    KyvValue* ctor = gpObjRegistrationHash->Lookup(&name);
    if (!ctor || !ctor->getIsDefined() ||
        !(ctor->isScriptFunction() || ctor->GetKind() == KyvVFT_NativeFunction))
        return true;
    // The tick and the constructor run script that may remove the clip or replace the registered
    // class, so both are held until the end.
    AddRef();
    ctor->AddRef();
    const JxStringC& prototype = StringPool::GetString(SC_prototype);
    if (KyvNativeHash* table = ctor->GetNativeHashVirtual())
        if (KyvValue* proto = table->Lookup(&prototype); proto && proto->getIsDefined())
            mNativeHash.Set__Proto__(proto);
    if (!gKyvInitParms.bUseNewClassInitOrder && s->mnFrame < 0)
        tick(); // the first frame is built before the constructor runs
    // Checked again because building the first frame may have removed the clip.
    if (getIsDefined())
    {
        SetHasClass(1);
        mbInCtor = true;
        KyvCallAtOnce(this, ctor);
        mbInCtor = false;
    }
    // Comes after the constructor, so handlers it assigned or inherited are found too.
    if (getIsDefined() && FindAndSetEvents())
        if (KyvAnimationTarget* target = gpKyvAnimationTarget; target && !target->mInputSet.has(this))
            target->mInputSet.add(this);
    // Read before the references are dropped, since Release may end this clip.
    const bool defined = getIsDefined();
    ctor->Release();
    Release();
    return defined;
}

void KyvCIH::ResetInitActions()
{
    KyvMovieFrames::Of(this).ResetInitActions();
}
