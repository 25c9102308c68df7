/*
 * Runs the script opcodes that move a clip's playhead, duplicate and remove clips, and start and
 * stop a drag. The handlers take their operands from the instruction record or the value stack,
 * resolve a clip, and act through gpKyvClipOperations, which starts out pointing at the
 * display-tree implementation. Operands on the stack are either held before they are popped or
 * popped once they have been read. Starting and stopping a drag share the dragged value and the
 * offset kept in gpKyvAnimationTarget, while _doCloneSprite serves both the opcode and the script
 * method.
 */
#include "uiruntime/KyvClipControl.h"

#include <limits>

#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvClipMethods.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/detail/KyvActionHandlers.h"

namespace
{

// The operations on the display tree.
class TreeClipOperations final : public IKyvClipOperations
{
public:
    s32 CurrentFrame(KyvCIH* clip) override { return static_cast<s32>(clip->GetFrame()); }
    void jumpToFrame(KyvCIH* clip, s32 frame) override { clip->jumpToFrame(frame); }
    void SetIsPlaying(KyvCIH* clip, bool bPlaying) override { clip->SetIsPlaying(bPlaying); }
    s32 labelToFrame(KyvCIH* clip, const JxStringC& label) override
    {
        return KyvMovieFrames::Of(clip).labelToFrame(label.c_str());
    }
    void runFrameActions(KyvCIH* clip, s32 frame) override
    {
        KyvMovieFrames::Of(clip).runFrameActions(clip, frame);
    }
    KyvCIH* InsertChild(KyvCIH* parent, KyvCIH* source, s32 depth, const JxStringC& name,
                        KyvValue* pInitObject) override
    {
        // A null parent, or one without a display list, ends here before anything is placed;
        // _doCloneSprite turns the null into undefined.
        KyvDisplayList* list = parent ? parent->GetDisplayList() : nullptr;
        if (!list)
            return nullptr;
        // The source's character with its clip-event actions; a clip of no
        // character (made by a script) gives another empty clip.
        KyvCharacter character;
        u32 actions = 0;
        bool dynamic = false;
        if (const KyvCharacterInst* inst = source ? source->GetCharacterInst() : nullptr)
            character = inst->GetCharacterConst();
        // Clip actions and the dynamic mark are sprite data, so a source of another kind leaves
        // them at 0 and false.
        if (const KyvCharacterSpriteInstBase* s = source ? source->SpriteInst() : nullptr)
        {
            actions = s->mpClipActions;
            dynamic = s->GetCreatedDynamic();
        }
        if (!character.IsValid())
        {
            character = KyvCharacterHelper::MovieCharacter();
            dynamic = true;
        }
        KyvCIH* child = list->placeObject(nullptr, depth, character, &name, parent, true, -1, nullptr,
                                          nullptr, actions, 0.0f, pInitObject, -1, 0, 0);
        if (!child)
            return nullptr;
        // placeObject is not told of the mark, so it is set on the new instance afterwards.
        // AttachMovie reads it to decide where a symbol search starts.
        if (KyvCharacterSpriteInstBase* s = child->SpriteInst(); s && dynamic)
            s->SetCreatedDynamic(true);
        // The caller's reference keeps the child alive while _doCloneSprite copies members into it
        // and ticks new instances, which may take it off the tree again.
        child->AddRef();
        return child;
    }
    void CopyRenderDataFrom(KyvCIH* to, KyvCIH* from) override
    {
        // The placement (matrix and colour), not the depth.
        if (to && from && to->GetCharacterInst() && from->GetCharacterInst())
            to->GetCharacterInst()->CopyRenderDataFrom(from->GetCharacterInst());
    }
    void removeClonedObject(KyvCIH* clip) override
    {
        KyvCIH* parent = clip->GetParent();
        if (!parent)
            return;
        // A clip in the parent list's current state is taken out by the list itself. One that is
        // not there can still be reachable by name, which the code below deals with.
        if (KyvDisplayList* list = parent->GetDisplayList(); list && clip->mpInList == list->getState())
        {
            list->removeClonedObject(clip);
            return;
        }
        // The name is unset only while it still maps to this clip, so a different clip that has
        // since taken the same name keeps its entry.
        if (KyvNativeHash* table = parent->GetNativeHashVirtual();
            table && table->Lookup(&clip->mName) == clip)
            table->Unset(&clip->mName);
    }
    void TickNewInsts() override { KyvDisplayLists::TickNewInsts(); }
    void GetPosition(KyvCIH* clip, float& x, float& y) override
    {
        x = clip->GetProceduralProperty(KyvCIH::kPropX);
        y = clip->GetProceduralProperty(KyvCIH::kPropY);
    }
    bool GetBounds(KyvCIH* clip, float (&rect)[4]) override
    {
        if (!clip->GetCharacterInst())
            return false;
        KyvRect r;
        clip->GetBoundingRect(&r);
        rect[0] = r.fLeft;
        rect[1] = r.fTop;
        rect[2] = r.fRight;
        rect[3] = r.fBottom;
        return true;
    }
    void GetPointer(float& x, float& y) override
    {
        x = static_cast<float>(KyvAnimationTarget::snXMousePos);
        y = static_cast<float>(KyvAnimationTarget::snYMousePos);
    }
    void RootChildren(std::vector<KyvCIH*>& out) override
    {
        // The vector is emptied first, so without a target the caller gets an empty result and not
        // stale pointers. Only direct children of the roots are gathered, nothing deeper.
        out.clear();
        if (!gpKyvAnimationTarget)
            return;
        for (KyvCIH* root = gpKyvAnimationTarget->mDisplayList.Head(); root; root = root->mpNext)
            for (KyvCIH* child = root->FirstChild(); child; child = child->mpNext)
                out.push_back(child);
    }
    void SetDropTarget(KyvCIH* clip, const JxStringC& path) override
    {
        // The type check guards the cast below: mszDropTarget is a member of the sprite instance,
        // so for any other kind of clip the call does nothing.
        if (KyvCharacterInst* inst = clip->GetCharacterInst();
            inst && inst->mnCharInstType == KyvCharacterType_Sprite)
            static_cast<KyvCharacterSpriteInst*>(inst)->mszDropTarget = path;
    }
};
TreeClipOperations sTree;

KyvCIH* AsClip(KyvValue* v)
{
    return KyvDefinedClip(v);
}

// The clip a timeline opcode works on: the with-object when it is a clip,
// else the stream's clip.
KyvCIH* TargetClip(KyvCtx& ctx)
{
    if (KyvCIH* with = AsClip(ctx.pCurWith))
        return with;
    return AsClip(ctx.pCurrentContext);
}

// Counts the values above the current frame's base, so that a handler does not take one belonging
// to an outer frame. Depth 5 over base 3 gives 2; a depth below the base gives 0, not a negative
// count.
s32 Owned(KyvIn& in)
{
    const s32 n = in.stack.Depth() - in.mnStackFrameBase;
    return n < 0 ? 0 : n;
}

// The frame a GotoFrame2 or CallFrame operand names: a label of the clip a
// path names, or a frame number from 1; -1 for none.
s32 FrameOf(KyvValue* a, KyvCtx& ctx)
{
    if (a->isString())
    {
        KyvValue* where = nullptr;
        JxStringC label;
        // getContext parts the operand into the clip its path names and the label that remains, so
        // the label is looked up in that clip and not necessarily in the stream's.
        getContext(ctx.pCurrentContext, ctx.pCurWith, &a->c_string()->str, &where, label);
        KyvCIH* clip = AsClip(where);
        if (!clip || (clip->GetType() != KyvCIH::kSprite && clip->GetType() != KyvCIH::kAnimation))
            return -1;
        return gpKyvClipOperations->labelToFrame(clip, label);
    }
    if (a->GetKind() == KyvVFT_Integer || (a->GetKind() == KyvVFT_Float && a->getIsDefined()))
    {
        // The lowest integer has no frame before it: none.
        const s32 n = a->toInteger();
        // Operands count from 1 and the operations from 0: 5 becomes 4, and 0 becomes -1, which
        // the callers read as none. Subtracting from the lowest integer would overflow, hence the
        // test.
        return n != std::numeric_limits<s32>::min() ? n - 1 : -1;
    }
    return -1;
}

// Moves relative to the current frame and then stops the clip: from frame 4, a delta of 1 lands on
// 5. It uses the stream's clip and ignores a with-object, unlike the goto opcodes.
void Step(KyvCtx& ctx, s32 delta)
{
    KyvCIH* clip = AsClip(ctx.pCurrentContext);
    if (!clip)
        return; // a stream without a clip
    gpKyvClipOperations->jumpToFrame(clip, gpKyvClipOperations->CurrentFrame(clip) + delta);
    gpKyvClipOperations->SetIsPlaying(clip, false);
}

bool IsInteger(const KyvValue* v)
{
    return v->GetKind() == KyvVFT_Integer && v->getIsDefined();
}

} // namespace

// The initial value is a constant address, so the pointer is already set when dynamic initialisers
// of other translation units run.
IKyvClipOperations* gpKyvClipOperations = &sTree;

IKyvClipOperations* KyvDefaultClipOperations()
{
    return &sTree;
}

// The depth is handed on to placement unchanged, so it must already be in stored form:
// duplicateMovieClip adds 16384 first, and script depth 5 arrives here as 16389.
KyvValue* _doCloneSprite(KyvCIH* pContext, KyvValue* pWith, KyvValue* pTarget, KyvValue* pName, int nDepthInt,
                         KyvValue* pInitObject)
{
    KyvValue* source = nullptr;
    if (pTarget)
        valueToObject(pContext, pWith, pTarget, &source);
    KyvCIH* clip = AsClip(source);
    // The copy is placed beside its source, so a clip without a parent, such as a root, cannot be
    // duplicated.
    if (!clip || !clip->GetParent())
        return gpUndefinedValue;
    JxStringC buf;
    const JxStringC name = pName ? KyvTextOf(pName, buf) : JxStringC();
    KyvCIH* copy = gpKyvClipOperations->InsertChild(clip->GetParent(), clip, nDepthInt, name, pInitObject);
    if (!copy)
        return gpUndefinedValue;
    // InsertChild carries over the character, clip actions and dynamic mark only; matrix and
    // colour follow here so that the copy appears where its source is.
    gpKyvClipOperations->CopyRenderDataFrom(copy, clip);
    // Copies the init object's members onto the clip as variables, leaving out the keys for which
    // KyvLinkName answers something other than 0.
    if (const KyvNativeHash* init = pInitObject ? pInitObject->GetNativeHashVirtual() : nullptr)
        for (const KyvHashItem* item = init->GetFirstItem(); item; item = init->GetNextItem(item))
            if (KyvLinkName(item->Key) == 0)
                setVariable(copy, nullptr, &item->Key, item->mValue, 1, 1, 0);
    // Ticking comes after the render data and the members are in place, so new instances have them
    // when they first run.
    gpKyvClipOperations->TickNewInsts();
    copy->Release(); // the parent holds it
    return copy;
}

KYV_HANDLER(NextFrame)
{
    (void)in;
    Step(ctx, 1);
}

KYV_HANDLER(PrevFrame)
{
    (void)in;
    Step(ctx, -1);
}

KYV_HANDLER(Play)
{
    (void)in;
    // The stream's own clip must exist and not be a level holder, even when the with-object is the
    // clip that will play.
    KyvCIH* self = AsClip(ctx.pCurrentContext);
    if (!self || self->GetType() == KyvCIH::kLevelHolder)
        return;
    if (KyvCIH* clip = TargetClip(ctx))
        gpKyvClipOperations->SetIsPlaying(clip, true);
}

KYV_HANDLER(Stop)
{
    (void)in;
    KyvCIH* self = AsClip(ctx.pCurrentContext);
    // The stream's clip stops, whatever the target.
    if (self && self->GetType() != KyvCIH::kLevelHolder)
        gpKyvClipOperations->SetIsPlaying(self, false);
}

KYV_HANDLER(GotoFrame)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    // The frame in the record already counts from 0 and is used as it stands, unlike the operand
    // of GotoFrame2, which goes through FrameOf.
    const s32 frame = static_cast<s32>(KyvRecordWord(rec));
    if (KyvCIH* clip = TargetClip(ctx))
    {
        gpKyvClipOperations->jumpToFrame(clip, frame);
        gpKyvClipOperations->SetIsPlaying(clip, false);
    }
    KyvFlushIfEmpty(in);
}

KYV_HANDLER(GotoFrame2)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    const bool play = KyvRecordWord(rec) != 0;
    if (Owned(in) < 1)
        return;
    // KyvHeld keeps the operand usable after the pop, since FrameOf still reads it.
    KyvHeld a(in.stackAt(0));
    in.stack.Pop(1);
    const s32 frame = FrameOf(a.get(), ctx);
    KyvCIH* clip = TargetClip(ctx);
    // Tested after the pop, so the operand is consumed even when it names no frame or there is no
    // clip; the clip then keeps its frame and play state.
    if (frame == -1 || !clip)
        return;
    gpKyvClipOperations->jumpToFrame(clip, frame);
    gpKyvClipOperations->SetIsPlaying(clip, play);
}

KYV_HANDLER(GotoLabel)
{
    (void)in;
    const u8* rec = KyvAlignedRecord(ctx, 4);
    const JxStringC label(KyvRecordString(rec));
    KyvCIH* clip = TargetClip(ctx);
    if (!clip)
        return;
    const s32 frame = gpKyvClipOperations->labelToFrame(clip, label);
    if (frame < 0)
        return; // a missing label leaves the clip where it is
    gpKyvClipOperations->jumpToFrame(clip, frame);
    gpKyvClipOperations->SetIsPlaying(clip, false);
}

KYV_HANDLER(CallFrame)
{
    if (Owned(in) < 1)
        return;
    KyvHeld a(in.stackAt(0));
    in.stack.Pop(1);
    const s32 frame = FrameOf(a.get(), ctx);
    if (KyvCIH* clip = AsClip(ctx.pCurrentContext); clip && frame != -1)
        gpKyvClipOperations->runFrameActions(clip, frame);
}

KYV_HANDLER(CloneSprite)
{
    if (Owned(in) < 3)
    {
        in.stack.Pop(Owned(in));
        return;
    }
    // The depth was pushed last and is on top, then the name, then the source. With fewer than
    // three values the branch above drops what there is and clones nothing.
    KyvHeld depth(in.stackAt(0)), name(in.stackAt(1)), source(in.stackAt(2));
    in.stack.Pop(3);
    KyvCIH* self = AsClip(ctx.pCurrentContext);
    if (self)
        _doCloneSprite(self, ctx.pCurWith, source.get(), name.get(), depth.get()->toInteger(), nullptr);
}

KYV_HANDLER(RemoveSprite)
{
    if (Owned(in) < 1)
        return;
    KyvHeld a(in.stackAt(0));
    in.stack.Pop(1);
    // An undefined operand has been popped by now, so the stack stays balanced though nothing is
    // removed.
    if (!a.get()->getIsDefined())
        return;
    KyvValue* inst = nullptr;
    valueToObject(ctx.pCurrentContext, ctx.pCurWith, a.get(), &inst);
    if (KyvCIH* clip = AsClip(inst))
        gpKyvClipOperations->removeClonedObject(clip);
}

// From the top the stack holds the clip or its path, the value that decides on the pointer offset,
// the constraint value, and with a constraint also bottom, right, top and left.
KYV_HANDLER(StartDragMovie)
{
    const s32 owned = Owned(in);
    if (owned < 3)
    {
        in.stack.Pop(owned); // short of its values: nothing is dragged
        return;
    }
    KyvValue* c = in.stackAt(2);
    // An integer here announces four bounds below it, so the opcode takes 7 values instead of 3. A
    // shorter stack is dropped whole and leaves any drag in progress untouched.
    const bool constrained = IsInteger(c);
    if (constrained && owned < 7)
    {
        in.stack.Pop(owned);
        return;
    }
    KyvValue* a = in.stackAt(0);
    KyvValue* clipValue = a;
    if (a->isString())
    {
        clipValue = getVariable(ctx.pCurrentContext, ctx.pCurWith, &a->c_string()->str, 1, 1, 0);
        if (!clipValue)
            clipValue = gpUndefinedValue;
    }
    KyvAnimationTarget* target = gpKyvAnimationTarget;
    if (target)
    {
        KyvValue* was = target->mpDragMC;
        target->mpDragMC = clipValue;
        // The new reference is taken before the old one is released; if the same clip is dragged
        // again, releasing first could destroy it.
        clipValue->AddRef();
        if (was)
            was->Release();
        KyvMatrix& pos = target->mDragPos;
        pos = KyvMatrix{-9999.0f, -9999.0f, -9999.0f, -9999.0f, 0.0f, 0.0f};
        KyvCIH* clip = AsClip(clipValue);
        // Clears what an earlier drag stored, so a drag that ends over nothing leaves the drop
        // target empty.
        if (clip && clip->GetType() == KyvCIH::kSprite)
            gpKyvClipOperations->SetDropTarget(clip, JxStringC());
        if (!IsInteger(in.stackAt(1)) && clip)
        {
            float px, py, x, y;
            gpKyvClipOperations->GetPointer(px, py);
            gpKyvClipOperations->GetPosition(clip, x, y);
            // Keeps the distance between pointer and clip so the clip need not jump to the
            // pointer: pointer x 120 and clip x 100 store 20. Otherwise the offset stays 0.
            pos.tx = px - x;
            pos.ty = py - y;
        }
        if (constrained)
        {
            pos.d = in.stackAt(3)->toFloat(); // bottom
            pos.c = in.stackAt(4)->toFloat(); // right
            pos.b = in.stackAt(5)->toFloat(); // top
            pos.a = in.stackAt(6)->toFloat(); // left
        }
    }
    // Popped last because the bounds above are read straight from the stack, and popped even
    // without a target so the stack stays balanced.
    in.stack.Pop(constrained ? 7 : 3);
}

KYV_HANDLER(StopDragMovie)
{
    (void)in;
    (void)ctx;
    KyvAnimationTarget* target = gpKyvAnimationTarget;
    if (!target)
        return;
    KyvCIH* dragged = AsClip(target->mpDragMC);
    if (dragged && dragged->GetType() == KyvCIH::kSprite)
    {
        float x, y;
        gpKyvClipOperations->GetPosition(dragged, x, y);
        std::vector<KyvCIH*> children;
        gpKyvClipOperations->RootChildren(children);
        for (KyvCIH* child : children)
        {
            float r[4];
            // The dragged clip would otherwise find itself under its own position. Shapes and
            // clips without bounds are passed over too.
            if (child == dragged || child->GetType() == KyvCIH::kShape ||
                !gpKyvClipOperations->GetBounds(child, r))
                continue;
            // Edges count as inside, so a position of (50, 50) hits a rectangle from 0 to 50. The
            // first match in list order wins; with no match the drop target is left as it was.
            if (x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3])
            {
                JxStringC path;
                getName2(child, path);
                gpKyvClipOperations->SetDropTarget(dragged, path);
                break;
            }
        }
    }
    KyvValue* was = target->mpDragMC;
    // The field is cleared before the release, so nothing that the release sets off can reach the
    // old clip through it.
    target->mpDragMC = nullptr;
    if (was)
        was->Release();
}
