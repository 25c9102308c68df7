/*
 * Draws a chain of sibling instances and their subtrees, opening and closing mask regions around
 * the content they clip. The main walk goes sibling by sibling and recurses into children; clip
 * layers and script masks are handed to a second, simpler walk that ignores visibility and nested
 * masks. Both walks hold an item's render data pushed while its children draw, and leave a subtree
 * undrawn when that push is refused. Mask depth travels as a parameter, whereas the level being
 * drawn is shared through KyvRenderItem::suCurrentRenderAnimLevel, which the effect records read.
 */
#include "uiruntime/Render/KyvRenderWalk.h"

#include <cstring>

#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Render/KyvRenderItem.h"
#include "uiruntime/String/StringPool.h"

namespace
{
// Null for a null clip or one without a character instance; the walks treat that as nothing to
// draw.
KyvRenderItem* ItemOf(const KyvCIH* clip)
{
    return clip && clip->mpCharacterInst ? clip->mpCharacterInst->mpRenderItem : nullptr;
}

u32 TypeOf(const KyvCIH* clip)
{
    return clip && clip->mpCharacterInst ? clip->mpCharacterInst->mnCharInstType : 0;
}

// Whether the clip and mask walks go into a clip: it has children and is no
// custom control; for the first instance a walk is given, the first child's
// type decides.
bool WalksInto(const KyvCIH* clip, bool first)
{
    const KyvCIH* child = clip->FirstChild();
    if (!child)
        return false;
    return (first ? TypeOf(child) : TypeOf(clip)) != KyvCharacterType_CustomControl;
}

// One element of the clip and mask walks: its subtree without visibility
// tests, masks or clip layers.
void DrawClipElement(KyvCIH* clip, u32 tick, KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 depth,
                     bool first)
{
    KyvRenderItem* item = ItemOf(clip);
    if (!item)
        return;
    // A childless clip or a custom control is rendered as one item, with no push and no effect
    // bracket.
    if (!WalksInto(clip, first))
    {
        item->Render(ctx, op, depth, clip);
        return;
    }
    // A refused push returns before the effect bracket opens, so there is nothing to undo.
    if (!item->PushRenderData(ctx, op, depth))
        return;
    const KyvHandle effect = PushEffectRenderElement(clip, item);
    bool firstChild = true;
    for (KyvCIH* c = clip->FirstChild(); c; c = c->mpNext, firstChild = false)
        DrawClipElement(c, tick, ctx, op, depth, firstChild);
    PopEffectRenderElement(item, effect);
    item->PopRenderData(ctx, op, depth);
}

// A script mask with its subtree, at its stage position.
void DrawMask(KyvCIH* mask, u32 tick, KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 depth)
{
    KyvRenderItem* item = ItemOf(mask);
    // The absolute push replaces the current vertex matrix, so the mask does not inherit the
    // placement of the clip it masks.
    if (!item || !item->PushRenderDataAbsolute(ctx))
        return;
    const KyvHandle effect = PushEffectRenderElement(mask, item);
    KyvDecoupleMaskedTreeTraversal(mask, tick, ctx, op, depth);
    PopEffectRenderElement(item, effect);
    item->PopRenderData(ctx, op, depth);
}
} // namespace

KyvCIH* KyvMaskOf(KyvCIH* clip)
{
    KyvRenderItem* item = ItemOf(clip);
    // The flag is tested first, so the variable lookup is done only for clips marked as having a
    // mask. A non-null item also proves that clip is not null.
    if (!item || !item->GetHasMask())
        return nullptr;
    KyvValue* m = clip->Lookup(&StringPool::GetHidden(HSC_MaskMaster));
    // The kind is checked before the cast, because the variable can hold a value that is no
    // character instance.
    return m && m->GetKind() == KyvVFT_CharacterInstHandle && m->getIsDefined() ? static_cast<KyvCIH*>(m)
                                                                                : nullptr;
}

KyvHandle PushEffectRenderElement(KyvCIH* clip, const KyvRenderItem*)
{
    if (!clip || !(clip->mbHasBlendMode || clip->mbHasFilters))
        return 0;
    KyvEffectData data{clip->mpCharacterInst ? clip->mpCharacterInst->GetBlendMode() : 0, nullptr};
    data.pFiltersArray = clip->Lookup(&StringPool::GetString(SC_filters));
    KyvHandle effect = 0;
    // Without a host callback the handle stays 0.
    if (gKyvFuncs.pfnCreateEffect)
        effect = gKyvFuncs.pfnCreateEffect(&data, clip);
    KyvRenderInfo info;
    // Fields not set below go out as zero, including the transform when the clip stack has no top.
    std::memset(&info, 0, sizeof info);
    if (const KyvMath::ClipTransform_t* top = KyvMath::_ClipStackGetTop())
        info.mTransform = *top;
    info.mnLevel = KyvRenderItem::suCurrentRenderAnimLevel;
    // 1 marks the push record; PopEffectRenderElement sends -1 with the same handle.
    info.meMaskOper = 1;
    info.mpEffect = effect;
    KyvRenderList::AddEffectRecord(info);
    return effect;
}

void PopEffectRenderElement(const KyvRenderItem*, KyvHandle effect)
{
    if (!effect)
        return;
    KyvRenderInfo info;
    std::memset(&info, 0, sizeof info);
    if (const KyvMath::ClipTransform_t* top = KyvMath::_ClipStackGetTop())
        info.mTransform = *top;
    info.mnLevel = KyvRenderItem::suCurrentRenderAnimLevel;
    info.meMaskOper = -1;
    info.mpEffect = effect;
    KyvRenderList::AddEffectRecord(info);
}

void KyvDecoupleTreeTraversal(KyvCIH* pCur, u32 tick, KyvRenderingContext* ctx, KyvMaskRenderOperation op,
                              s32 nMaskDepth, KyvAnimLevelE eAnimLevels, bool bUseDepthCompare)
{
    KyvCIH* clipLayer = nullptr;
    KyvCIH* clipRunEnd = nullptr;
    for (KyvCIH* I = pCur; I; I = I->mpNext)
    {
        KyvRenderItem* item = ItemOf(I);
        if (!item)
            continue;
        // Only the top-level call compares levels. The recursion passes false, so children are not
        // filtered and keep the level number set here for their root.
        if (bUseDepthCompare)
        {
            if (!KyvLevelSelected(item->mnDepth, eAnimLevels))
                continue;
            KyvRenderItem::suCurrentRenderAnimLevel = static_cast<u32>(item->mnDepth);
        }
        // Closing comes before the test for a new clip layer, so the instance that ends one layer
        // can open the next. Example: a layer with clip depth 8 opened at mask depth 0 covers
        // depths up to 8 at mask depth 1; an instance at depth 9 brings the depth back to 0 and
        // the layer is drawn with Subtract at 0, matching its Add.
        if (clipLayer && ItemOf(clipLayer)->mnClipDepth < item->mnDepth)
        {
            --nMaskDepth;
            KyvDecoupleTreeTraversalClipper(clipLayer, tick, ctx, KyvMaskRenderOperation_Subtract, nMaskDepth,
                                            clipRunEnd);
            clipLayer = nullptr;
        }
        if (!clipLayer && item->mnClipDepth >= 0)
        {
            // A clip layer clips whether or not it is visible.
            clipRunEnd =
                KyvDecoupleClippedTreeTraversal(I, tick, ctx, KyvMaskRenderOperation_Add, nMaskDepth);
            clipLayer = I;
            ++nMaskDepth;
            // The loop step then moves to the sibling after the layer, so the layer itself is not
            // drawn as content.
            I = clipRunEnd;
            continue;
        }
        if (!item->GetIsVisible())
            continue;
        KyvCIH* mask = KyvMaskOf(I);
        if (mask)
        {
            // Add uses the depth before the increment and Subtract the depth after the decrement,
            // so both get the same value while the content between them draws one deeper.
            DrawMask(mask, tick, ctx, KyvMaskRenderOperation_Add, nMaskDepth);
            ++nMaskDepth;
        }
        // An instance serving as a mask is not drawn as content; its shape appears only through
        // DrawMask for the clip it masks.
        if (!item->GetIsMask())
        {
            if (I->FirstChild() && TypeOf(I) != KyvCharacterType_CustomControl)
            {
                if (item->PushRenderData(ctx, op, nMaskDepth))
                {
                    const KyvHandle effect = PushEffectRenderElement(I, item);
                    // The container renders before its children, inside its own pushed data and
                    // effect bracket.
                    item->Render(ctx, op, nMaskDepth, I);
                    KyvDecoupleTreeTraversal(I->FirstChild(), tick, ctx, op, nMaskDepth, eAnimLevels, false);
                    PopEffectRenderElement(item, effect);
                    item->PopRenderData(ctx, op, nMaskDepth);
                }
            }
            else
                item->Render(ctx, op, nMaskDepth, I);
        }
        if (mask)
        {
            --nMaskDepth;
            DrawMask(mask, tick, ctx, KyvMaskRenderOperation_Subtract, nMaskDepth);
        }
    }
    // The chain ended with the layer still open, so nMaskDepth is one above the value its Add
    // used.
    if (clipLayer)
        KyvDecoupleTreeTraversalClipper(clipLayer, tick, ctx, KyvMaskRenderOperation_Subtract, nMaskDepth - 1,
                                        clipRunEnd);
}

KyvCIH* KyvDecoupleClippedTreeTraversal(KyvCIH* pCur, u32 tick, KyvRenderingContext* ctx,
                                        KyvMaskRenderOperation op, s32 nMaskDepth)
{
    // Only the clip layer goes into the mask; the siblings it clips are
    // ordinary content.
    KyvDecoupleTreeTraversalClipper(pCur, tick, ctx, op, nMaskDepth, pCur);
    // The caller resumes after this instance and passes it back as the end of the run, so Subtract
    // redraws exactly what Add drew.
    return pCur;
}

void KyvDecoupleTreeTraversalClipper(KyvCIH* pCur, u32 tick, KyvRenderingContext* ctx,
                                     KyvMaskRenderOperation op, s32 nMaskDepth, KyvCIH* pEnd)
{
    bool first = true;
    for (KyvCIH* c = pCur; c; c = c->mpNext, first = false)
    {
        DrawClipElement(c, tick, ctx, op, nMaskDepth, first);
        // Tested after drawing, so pEnd is included and pEnd equal to pCur draws one element. A
        // pEnd that is not in the chain lets the walk run to its last sibling.
        if (c == pEnd)
            break;
    }
}

// Draws pCur and its subtree but none of its siblings, unlike KyvDecoupleMaskedTreeTraversal2,
// which runs to the end of the chain.
void KyvDecoupleMaskedTreeTraversal(KyvCIH* pCur, u32 tick, KyvRenderingContext* ctx,
                                    KyvMaskRenderOperation op, s32 nMaskDepth)
{
    if (pCur)
        DrawClipElement(pCur, tick, ctx, op, nMaskDepth, true);
}

void KyvDecoupleMaskedTreeTraversal2(KyvCIH* pCur, u32 tick, KyvRenderingContext* ctx,
                                     KyvMaskRenderOperation op, s32 nMaskDepth)
{
    KyvDecoupleTreeTraversalClipper(pCur, tick, ctx, op, nMaskDepth, nullptr);
}
