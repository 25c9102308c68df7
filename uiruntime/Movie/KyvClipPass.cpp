/*
 * Walks the clip tree down from the selected levels and runs the installed hooks on a clip before
 * its children. The void pointer passed along is the parent's stage matrix, null at a level.
 * ProcessLevels installs hooks that queue buttons with their stage matrices, place masks and keep
 * custom controls up to date. The hooks and the depth counter are statics, shared by whatever walk
 * is running.
 */
#include <cstdint>

#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Render/KyvRenderItem.h"
#include "uiruntime/Render/KyvRenderingContext.h"

KyvCIH::Process KyvCIH::sCIHProcessCb = nullptr;
KyvCIH::Process KyvCIH::sCIHProcessCb1 = nullptr;
KyvCIH::Process KyvCIH::sCIHProcessCb2 = nullptr;
KyvCIH::Process KyvCIH::sCIHButtonProcessCb = nullptr;
// Back at its old value once a walk ends: counting from 0, hooks see 0 for a level and 1 for its
// direct children.
s32 KyvCIH::nTreeDepth = 0;

namespace
{
constexpr u8 kUndecided = 0, kTypedControl = 1, kNoControl = 2, kHostControl = 3;

// The clip's stage matrix from its parent's (null: the identity).
KyvMatrix StageMatrix(const KyvCharacterInst& inst, const void* pParent)
{
    KyvMatrix m;
    KyvRenderingContext::multMatrix(pParent ? *static_cast<const KyvMatrix*>(pParent) : gIdentityMatrix,
                                    inst.GetPositionMatrixConst(), m);
    return m;
}

} // namespace

u32 KyvCIH::GeneralisedProcess(KyvCIH* pCIH, void* pVoid)
{
    // The hooks report on the clips and never take one off the stage.
    KyvCharacterInst* inst = pCIH ? pCIH->mpCharacterInst : nullptr;
    // The hooks in this file rely on this test: they use mpCharacterInst without checking it
    // again.
    if (!inst || !pCIH->getIsDefined() || pCIH->IsUnloaded() || !inst->GetIsVisible())
        return 0; // an invisible subtree is passed over whole
    u32 result = 0;
    if (sCIHProcessCb)
        result |= sCIHProcessCb(pCIH, pVoid);
    if (sCIHProcessCb1)
        result |= sCIHProcessCb1(pCIH, pVoid);
    if (sCIHProcessCb2)
        result |= sCIHProcessCb2(pCIH, pVoid);
    if (sCIHButtonProcessCb)
        result |= sCIHButtonProcessCb(pCIH, pVoid);
    if (!inst->IsSpriteBased() && !inst->IsButton() && inst->mnCharInstType != KyvCharacterType_Level)
        return result;
    const KyvDisplayList* children = inst->GetDisplayList();
    KyvCIH* first = children ? children->Head() : nullptr;
    if (!first)
        return result;
    // The nesting limit of placements bounds this descent.
    KyvMatrix m = StageMatrix(*inst, pVoid);
    ++nTreeDepth;
    // The children get the address of this frame's matrix, valid until the loop ends. Their
    // results are ORed in, so a bit set deep down reaches the caller.
    for (KyvCIH* c = first; c; c = c->mpNext)
        result |= GeneralisedProcess(c, &m);
    --nTreeDepth;
    return result;
}

void KyvCIH::ProcessLevels(KyvCIH* firstLevel, KyvAnimLevelE eAnimLevels)
{
    // sCIHProcessCb is left alone, so a hook installed there also runs in this pass, ahead of the
    // other three. Those three are put back at the end for later walks.
    const Process was1 = sCIHProcessCb1, was2 = sCIHProcessCb2, wasButton = sCIHButtonProcessCb;
    sCIHButtonProcessCb = ProcessButtonState;
    sCIHProcessCb1 = ProcessCustomControls;
    sCIHProcessCb2 = ProcessMaskMatricies;
    for (KyvCIH* level = firstLevel; level; level = level->mpNext)
        if (KyvLevelSelected(level->GetDepth(), eAnimLevels))
            GeneralisedProcess(level, nullptr);
    sCIHProcessCb1 = was1;
    sCIHProcessCb2 = was2;
    sCIHButtonProcessCb = wasButton;
}

u32 KyvCIH::ProcessButtonState(KyvCIH* pCIH, void* pVoid)
{
    const KyvCharacterInst* inst = pCIH->mpCharacterInst;
    if (!inst->IsButton())
        return 0;
    const KyvMatrix m = StageMatrix(*inst, pVoid);
    KyvAnimationTarget::AppendButtonToBIL(pCIH, &m);
    return 0;
}

u32 KyvCIH::ProcessMaskMatricies(KyvCIH* pCIH, void* pVoid)
{
    KyvCharacterInst* inst = pCIH->mpCharacterInst;
    KyvRenderItem* item = inst->GetRenderItem();
    if (!item || !item->GetIsMask())
        return 0;
    // quirk: a mask is drawn with at least alpha 51, so a transparent one
    // still masks; its matrix is its parent's on the stage.
    if (KyvCXForm* cx = inst->GetColorMatrixWritable(); cx && cx->scale.GetValue(0) < 51)
        cx->scale.SetValue(0, 51);
    // By now a value of 30 has become 51, while 51 or 200 is unchanged; the raise stays in the
    // instance's colour matrix after the pass. The mask's own position is not multiplied in.
    item->SetMaskMatrix(pVoid ? static_cast<const KyvMatrix*>(pVoid) : &gIdentityMatrix);
    return 0;
}

u32 KyvCIH::ProcessCustomControls(KyvCIH* pCIH, void*)
{
    KyvCharacterSpriteInstBase* sprite = pCIH->SpriteInst();
    if (!sprite || sprite->mnIsCustomControl == kNoControl)
        return 0;
    const JxStringC typeName("_type");
    KyvValue* type = pCIH->Lookup(&typeName);
    // The verdict is reached on the first visit and kept: _type wins when both names exist, and a
    // clip marked kNoControl leaves before any look-up on later passes.
    if (sprite->mnIsCustomControl == kUndecided)
    {
        const JxStringC hostName("_CustomControlType");
        sprite->mnIsCustomControl = type                      ? kTypedControl
                                    : pCIH->Lookup(&hostName) ? kHostControl
                                                              : kNoControl;
        if (sprite->mnIsCustomControl == kNoControl)
            return 0;
    }
    KyvRenderItem* item = sprite->GetRenderItem();
    // After the swap the item's kind is KyvCharacterType_CustomControl, so later passes skip this.
    // When the copy fails the verdict stands and the next pass tries again.
    if (item && item->GetKind() == KyvCharacterType_Sprite)
    {
        KyvRenderItemCustomControl* control =
            KyvRenderItemCustomControl::CopyFromSprite(*static_cast<KyvRenderItemSprite*>(item), 0, false);
        if (!control)
            return 0;
        sprite->SetRenderItem(control);
        item = control;
    }
    if (!item || item->GetKind() != KyvCharacterType_CustomControl)
        return 0;
    auto* control = static_cast<KyvRenderItemCustomControl*>(item);
    JxStringC path;
    KyvClipPath(pCIH, path, true);
    const KyvHandle id = control->mpCustomControlRender ? control->mpCustomControlRender->mZid : 0;
    if (sprite->mnIsCustomControl == kTypedControl)
    {
        // Without the callback the properties are encoded on every pass; with it, only when it
        // returns true for this id, which is 0 while there is no render object.
        if (!gKyvFuncs.pfnCustomControlUpdate || gKyvFuncs.pfnCustomControlUpdate(id))
            control->m_szProperties = pCIH->urlEncodeCustomRender();
        control->m_szTarget = path;
        JxStringC text;
        if (type && type->toString(text))
            control->m_szType = text;
    }
    else if (gKyvInitParms.bCustomControlUseZid && gKyvFuncs.pfnCreateCustomControlZid)
    {
        // The host knows the movie by its own handle for the file.
        const KyvFile* file = pCIH->GetFile();
        // Runs on each pass, handing the host the current id along with the path.
        control->SetZId(gKyvFuncs.pfnCreateCustomControlZid(
            file ? file->GetUserData() : 0, path.c_str(), pCIH,
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id)), false));
    }
    return 0;
}
