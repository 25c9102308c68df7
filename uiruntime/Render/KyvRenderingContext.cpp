/*
 * Keeps the transform and colour that apply at the current point of a tree walk, and the list of
 * root items that walks start from. A push saves the current value in the next free slot and the
 * item's own value is then combined into the current one; a pop copies the saved value back.
 * Pushes and pops must therefore pair up, and a push that answered false must not be popped. The
 * root list is separate from the stacks and owns one reference for each node.
 */
#include "uiruntime/Render/KyvRenderingContext.h"

#include <cstring>
#include <new>

#include "foundation/core/Trace.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Render/KyvRenderItem.h"

KyvRenderingContext* gpRenderingContext = nullptr;

namespace
{
// Degrees to radians, in single precision.
constexpr float kDegToRad = 0.017453290f;
} // namespace

KyvRenderingContext::KyvRenderingContext()
    : curVertexMatrix(KyvMath::kIdentity), pVertexMatrixInterator(aVertexMatrixStack), aVertexMatrixStack{},
      curCXForm(gIdentityCXForm), pCXFormInterator(aCXFormStack), aCXFormStack{}
{
}

// Returns false in every case so a push can return its result directly. Every refusal is counted,
// but the trace line is written once until NewFrame clears the flag.
bool KyvRenderingContext::Refuse()
{
    ++mnRefused;
    if (!mbReported)
    {
        mbReported = true;
        Trace::Line(Trace::kUiRuntime,
                    "clips nest deeper than the %u slots of the render stacks; the "
                    "subtree below is not drawn",
                    kStackSlots);
    }
    return false;
}

bool KyvRenderingContext::PushVertexMatrix()
{
    // Sixteen pushes fill slots 0 to 15; the seventeenth is refused and leaves the current matrix
    // as it was.
    if (VertexDepth() >= kStackSlots)
        return Refuse();
    *pVertexMatrixInterator++ = curVertexMatrix;
    return true;
}

void KyvRenderingContext::PopVertexMatrix()
{
    // A pop on an empty stack keeps the current matrix instead of reading below the first slot.
    if (pVertexMatrixInterator == aVertexMatrixStack)
        return;
    curVertexMatrix = *--pVertexMatrixInterator;
}

bool KyvRenderingContext::PushCXForm()
{
    if (CXFormDepth() >= kStackSlots)
        return Refuse();
    *pCXFormInterator++ = curCXForm;
    return true;
}

void KyvRenderingContext::PopCXForm()
{
    if (pCXFormInterator == aCXFormStack)
        return;
    curCXForm = *--pCXFormInterator;
}

void KyvRenderingContext::ConcatVertexMatrix(const KyvMath::Mat44_t& local)
{
    // current := local x current (local applied first).
    KyvMath::MatMul3d(curVertexMatrix, curVertexMatrix, local);
}

bool KyvRenderingContext::PushMatrices(const KyvRenderItem* pItem)
{
    // Both stacks are checked before either is touched, because single pushes can leave them at
    // different depths. A half-done pair would make PopMatrices restore a value belonging to an
    // outer clip.
    if (CXFormDepth() >= kStackSlots || VertexDepth() >= kStackSlots)
        return Refuse();
    (void)PushCXForm();
    appendColourTransform(pItem->GetColorMatrixConst());
    (void)PushVertexMatrix();
    const KyvMatrix& placement = pItem->GetPositionMatrixConst();
    const float yRot = pItem->GetYRotation(), xRot = pItem->GetXRotation();
    // Any rotation or Z offset needs the full 4x4 path below; otherwise a 2D multiply is enough.
    if (yRot == 0.0f && xRot == 0.0f && pItem->GetZPosition() == 0.0f)
    {
        // A plane placement, the common case.
        if (&placement != &gIdentityMatrix)
            KyvMath::MatPreMul2d(curVertexMatrix, placement);
        return true;
    }
    KyvMath::Mat44_t local;
    KyvMath::MatConvert(local, placement);
    if (yRot != 0.0f)
    {
        KyvMath::Mat44_t r = KyvMath::kIdentity;
        KyvMath::MatRotateYAxis(r, yRot * kDegToRad);
        KyvMath::MatMul3d(local, r, local); // local x RotY
    }
    if (xRot != 0.0f)
    {
        KyvMath::Mat44_t r = KyvMath::kIdentity;
        KyvMath::MatRotateXAxis(r, xRot * kDegToRad);
        KyvMath::MatMul3d(local, r, local); // local x RotX
    }
    // The rotations above also turned the translation. Writing it back makes the clip rotate about
    // its own origin, which stays at tx, ty and its Z position.
    local.m[12] = placement.tx;
    local.m[13] = placement.ty;
    local.m[14] = pItem->GetZPosition();
    local.m[15] = 1.0f;
    ConcatVertexMatrix(local);
    return true;
}

bool KyvRenderingContext::PushMatricesAbsolute(const KyvRenderItem* pItem)
{
    if (CXFormDepth() >= kStackSlots || VertexDepth() >= kStackSlots)
        return Refuse();
    (void)PushCXForm();
    // Colour still accumulates from the enclosing clips; only the vertex matrix is replaced below.
    appendColourTransform(pItem->GetColorMatrixConst());
    (void)PushVertexMatrix();
    const KyvMatrix* mask = pItem->GetMaskPositionMatrix();
    // An item without a mask position matrix is drawn with the identity placement.
    KyvMath::MatConvert(curVertexMatrix, mask ? *mask : gIdentityMatrix);
    return true;
}

// Call only after a matrix push that answered true; after a refusal this would drop the enclosing
// clip's values.
void KyvRenderingContext::PopMatrices()
{
    PopCXForm();
    PopVertexMatrix();
}

void KyvRenderingContext::appendColourTransform(const KyvCXForm& cxform)
{
    // Compared by address: the shared identity object skips the work.
    if (&cxform == &gIdentityCXForm)
        return;
    for (u32 c = 0; c < 4; ++c)
    {
        // The division drops the fraction: 128 with 128 gives 16384 / 255 = 64. A multiplier of
        // 255 leaves the other one unchanged.
        const s32 mul = static_cast<s32>(curCXForm.scale.GetValue(c) * cxform.scale.GetValue(c) / 255u);
        // quirk: the addend is not scaled by the enclosing multiplier.
        const s32 add = static_cast<s32>(curCXForm.translate.GetValue(c) + cxform.translate.GetValue(c));
        curCXForm.scale.SetValue(c, mul);
        curCXForm.translate.SetValue(c, add);
    }
}

void KyvRenderingContext::multMatrix(const KyvMatrix& first, const KyvMatrix& second, KyvMatrix& out)
{
    if (&first == &gIdentityMatrix)
    {
        out = second;
        return;
    }
    if (&second == &gIdentityMatrix)
    {
        out = first;
        return;
    }
    // Both inputs are copied first, so out may be the same object as either of them.
    const KyvMatrix f = first, s = second;
    out.a = s.a * f.a + s.b * f.c;
    out.b = s.a * f.b + s.b * f.d;
    out.c = s.c * f.a + s.d * f.c;
    out.d = s.c * f.b + s.d * f.d;
    // The second matrix's offset passes through the first: with f.a = 2, f.c = 0, f.tx = 5 and
    // s.tx = 10, tx becomes 25.
    out.tx = s.tx * f.a + s.ty * f.c + f.tx;
    out.ty = s.tx * f.b + s.ty * f.d + f.ty;
}

// Only ever grows out, so the caller must start it as an empty (inverted) rectangle or as one to
// be merged with. A null matrix takes the corners as they are.
void KyvRenderingContext::expandBoundingRect(const KyvRect& rect, const KyvMatrix* m, KyvRect& out)
{
    // All four corners are transformed, since under rotation or skew any of them can become an
    // extreme.
    const float xs[4] = {rect.fLeft, rect.fRight, rect.fRight, rect.fLeft};
    const float ys[4] = {rect.fTop, rect.fTop, rect.fBottom, rect.fBottom};
    for (int i = 0; i < 4; ++i)
    {
        float x = xs[i], y = ys[i];
        if (m)
        {
            const float px = x, py = y;
            x = m->a * px + m->c * py + m->tx;
            y = m->b * px + m->d * py + m->ty;
        }
        if (x < out.fLeft)
            out.fLeft = x;
        if (y < out.fTop)
            out.fTop = y;
        if (x > out.fRight)
            out.fRight = x;
        if (y > out.fBottom)
            out.fBottom = y;
    }
}

// The root list ---------------------------------------------------------------

void KyvBCRenderTreeManager::Update_ItemMoved(KyvCIH* clip)
{
    if (clip && clip->mpCharacterInst && !clip->mpPrev && !clip->GetParent())
        Update_SetRootItem(clip);
}

void KyvBCRenderTreeManager::Update_SetRootItem(KyvCIH* clip)
{
    KyvRenderItem* item = clip && clip->mpCharacterInst ? clip->mpCharacterInst->mpRenderItem : nullptr;
    if (!item || (mpRootListHead && mpRootListHead->mpRoot == item))
        return;
    // Roots that only this list still holds are gone from every level: they
    // leave the list, so that reloading a level does not grow it for good.
    for (Node** link = &mpRootListHead; *link;)
    {
        Node* n = *link;
        // A count of 1 is this node's own reference. The head is spared even then and stays until
        // Render_Shutdown.
        if (n->mpRoot->mnReferenceCount <= 1 && n != mpRootListHead)
        {
            *link = n->mpNextRoot;
            KyvRenderItem::ReleaseReference(n->mpRoot);
            KyvNonGCFree(n, sizeof(Node));
        }
        else
            link = &n->mpNextRoot;
    }
    void* p = KyvNonGCAlloc(sizeof(Node));
    // On a failed allocation the item stays unlisted and no reference has been taken.
    if (!p)
        return;
    Node* node = new (p) Node{item, nullptr};
    KyvRenderItem::AddReference(item);
    if (!mpRootListHead)
    {
        mpRootListHead = node;
        return;
    }
    // New roots go to the end, so the first one registered remains the head.
    Node* last = mpRootListHead;
    while (last->mpNextRoot)
        last = last->mpNextRoot;
    last->mpNextRoot = node;
}

void KyvBCRenderTreeManager::Render_Shutdown()
{
    while (Node* n = mpRootListHead)
    {
        // Each node is unlinked before its item is released. The head ends as null, so a second
        // call, such as the destructor's after an explicit shutdown, does nothing.
        mpRootListHead = n->mpNextRoot;
        KyvRenderItem::ReleaseReference(n->mpRoot);
        KyvNonGCFree(n, sizeof(Node));
    }
}

u32 KyvBCRenderTreeManager::RootCount() const
{
    u32 n = 0;
    for (const Node* p = mpRootListHead; p; p = p->mpNextRoot)
        ++n;
    return n;
}
