// The rendering context of the render walk: the current vertex matrix and
// colour transform, each with a stack of 16 slots, and the shared matrix and
// colour helpers.
//
// Entering a sprite, movie or button pushes both stacks (PushMatrices) and
// leaving pops them. A push beyond 16 slots is refused: the caller draws
// nothing of that subtree, and one line a frame goes to the uiruntime trace.
// The colour transform appended to the current one multiplies the
// multipliers (x / 255) and adds the addends, each clamped to 0..255.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/Render/KyvMath.h"
#include "uiruntime/Render/KyvMatrix.h"

class KyvRenderItem;
class KyvCIH;

enum KyvMaskRenderOperation : s32
{
    KyvMaskRenderOperation_Subtract = -1,
    KyvMaskRenderOperation_None = 0,
    KyvMaskRenderOperation_Add = 1,
};

class KyvRenderingContext
{
public:
    static constexpr u32 kStackSlots = 16;

    KyvRenderingContext();

    // Both stacks, in pairs (the item's colour transform and placement);
    // false when either is full (nothing pushed).
    bool PushMatrices(const KyvRenderItem* pItem);
    // As PushMatrices, with the item's mask position matrix as the whole
    // vertex matrix.
    bool PushMatricesAbsolute(const KyvRenderItem* pItem);
    void PopMatrices();
    // One stack at a time (static text and morphs).
    bool PushVertexMatrix();
    void PopVertexMatrix();
    bool PushCXForm();
    void PopCXForm();

    void appendColourTransform(const KyvCXForm& cxform);
    // current := local x current.
    void ConcatVertexMatrix(const KyvMath::Mat44_t& local);

    // out = second followed by first.
    static void multMatrix(const KyvMatrix& first, const KyvMatrix& second, KyvMatrix& out);
    static void expandBoundingRect(const KyvRect& rect, const KyvMatrix* matrix, KyvRect& out);

    u32 VertexDepth() const { return static_cast<u32>(pVertexMatrixInterator - aVertexMatrixStack); }
    u32 CXFormDepth() const { return static_cast<u32>(pCXFormInterator - aCXFormStack); }
    // A new frame: a refused push may be reported again.
    void NewFrame() { mbReported = false; }
    // Pushes refused since start-up (tests).
    u32 RefusedPushes() const { return mnRefused; }

    KyvMath::Mat44_t curVertexMatrix;
    KyvMath::Mat44_t* pVertexMatrixInterator;
    KyvMath::Mat44_t aVertexMatrixStack[kStackSlots];
    KyvCXForm curCXForm;
    KyvCXForm* pCXFormInterator;
    KyvCXForm aCXFormStack[kStackSlots];

private:
    bool Refuse();
    bool mbReported = false;
    u32 mnRefused = 0;
};

extern KyvRenderingContext* gpRenderingContext;

// The list of root render items of a target: each node holds one reference on
// its item, so a level's root stays alive while it is drawn.
class KyvBCRenderTreeManager
{
public:
    ~KyvBCRenderTreeManager() { Render_Shutdown(); }
    // A clip with a character instance, no previous sibling and no parent is a
    // root.
    void Update_ItemMoved(KyvCIH* clip);
    void Update_SetRootItem(KyvCIH* clip);
    void Render_Shutdown();
    u32 RootCount() const;

private:
    struct Node
    {
        KyvRenderItem* mpRoot;
        Node* mpNextRoot;
    };
    Node* mpRootListHead = nullptr;
};
