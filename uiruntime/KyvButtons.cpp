// Buttons: the per-frame button instance list with stage matrices, the hit
// test under the pointer, the pointer-driven state machine and what one
// transition triggers (condition actions, handlers, transition sounds).
#include <cmath>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Render/KyvRenderItem.h"
#include "uiruntime/Render/KyvRenderingContext.h"

// Finds the button under the pointer and turns pointer movement into button states, queued script
// and sounds. Buttons are listed with AppendButtonToBIL, GetButton walks that list from its end so
// that later entries win, and ProcessButtonState compares the result with the focus button to
// choose a transition. GotoButtonState then rebuilds what the button shows, and DoButtonActions
// queues its scripts and starts its sound. The list and the hit boxes share their indices and must
// be changed together. SetupStaticData has to run before buttons can be listed, and each listed
// clip is held by a reference until it is removed.
KyvAnimationTarget::ButtonEntry* KyvAnimationTarget::saButtonInstanceList = nullptr;
s32 KyvAnimationTarget::siButtonInstanceListSize = 0;
// Entries below this count are live and hold a reference; slots above it may still contain old
// pointers.
s32 KyvAnimationTarget::snBILCount = 0;
u8* KyvAnimationTarget::sapCIHMatrixHelper = nullptr;

namespace
{
using namespace KyvLayout;
using Metrics = KyvHighwaterMemoryMetrics;

// An instance is in one of the first three states, while a record can carry several bits and so
// appear in several states. Records with the hit-test bit define where the pointer hits.
constexpr u32 kStateUp = 1, kStateOver = 2, kStateDown = 4, kStateHitTest = 8;
constexpr u32 kRollOverCond = 0x1, kRollOutCond = 0x2, kPressCond = 0x4, kReleaseCond = 0x8,
              kDragOutCond = 0x10, kDragOverCond = 0x20;
constexpr u32 kMatrixHelperSize = 80;

// Ties an event bit to the handler looked up on the clip and to the button state reported with the
// call. The flags must match the values in ActionConditionFlagToActionEventFlags: a release is
// condition 0x8, which becomes 0x800 and finds "onRelease".
struct HandlerRow
{
    u32 flag;
    const char* name;
    s32 state;
};
constexpr HandlerRow kInputFlags[] = {
    {0x800, "onRelease", KyvInputState_Released},         {0x400, "onPress", KyvInputState_Pressed},
    {0x1000, "onReleaseOutside", KyvInputState_Released}, {0x2000, "onRollOver", KyvInputState_Released},
    {0x4000, "onRollOut", KyvInputState_Released},        {0x8000, "onDragOver", KyvInputState_Pressed},
    {0x10000, "onDragOut", KyvInputState_Pressed},
};

KyvCharacterButtonInst* ButtonInst(KyvCIH* clip)
{
    KyvCharacterInst* inst = clip ? clip->GetCharacterInst() : nullptr;
    return inst && inst->IsButton() ? static_cast<KyvCharacterButtonInst*>(inst) : nullptr;
}

u32 StateOf(KyvCIH* clip)
{
    const KyvCharacterButtonInst* b = ButtonInst(clip);
    // 0 matches none of the state bits, so a clip that is no button fails the over and down tests
    // in ProcessButtonState.
    return b ? b->mnState : 0;
}

void MatrixVecMult(const float* v, const KyvMatrix& m, float* out)
{
    // out must not be the same array as v, since v[0] is read again after out[0] is written. With
    // a = d = 2, b = c = 0, tx = 10 and ty = 5, the point (3,4) maps to (16,13).
    out[0] = m.a * v[0] + m.c * v[1] + m.tx;
    out[1] = m.b * v[0] + m.d * v[1] + m.ty;
}

// The hit test's own cache, beside the list: each listed button's stage box
// over its hit-test records, found at the button's first test after it was
// listed. The list is refilled every frame step and a box is reset when its
// entry is written, so a box never outlives the matrix it was found with. A
// point outside the box is a point no record can hold; a button whose box
// cannot be found (a large mesh, a value that is not finite) is tested in
// full every time.
struct HitBox
{
    enum State : u8
    {
        kUnknown,
        kBox,   // lo/hi hold every point a record can hit
        kNoBox, // test in full
        kNoHit, // no record can hit
    };
    State state = kUnknown;
    // GetButton compares this with the instance's present character and finds the box again when
    // they differ.
    u32 character = 0; // the button character the box was found for
    float lo[2] = {0, 0}, hi[2] = {0, 0};
};
// Runs parallel to saButtonInstanceList: entry i belongs to button i, and RemoveFromBIL moves both
// together.
std::vector<HitBox> sHitBoxes;

// The most vertices a mesh may have for its vertices to be mapped once.
constexpr u32 kMappedVertices = 64;

// The stage box of a mesh's vertices under m, with the slack that keeps the
// rounding of the triangle test inside it; false when it cannot be found.
bool MeshBox(const KyvCharacter& button, const KyvMatrix& m, float* mapped, float lo[2], float hi[2])
{
    const u32 nVerts = button.W(kButtonVertexCount), verts = button.W(kButtonVertices);
    const u8* run = nVerts <= kMappedVertices && verts ? KyvCharacter(verts).Run(0, 8 * nVerts) : nullptr;
    if (!run)
        return false;
    // Starting from an inverted infinite box lets the first vertex set both sides. A mesh without
    // vertices keeps the infinities and fails the finite check below.
    lo[0] = lo[1] = INFINITY;
    hi[0] = hi[1] = -INFINITY;
    bool finite = true;
    for (u32 v = 0; v < nVerts; ++v)
    {
        const float p[2] = {Bytes::BitsToFloat(Bytes::LoadBE32(run + 8 * v)),
                            Bytes::BitsToFloat(Bytes::LoadBE32(run + 8 * v + 4))};
        float* q = &mapped[2 * v];
        MatrixVecMult(p, m, q);
        // A NaN loses both comparisons below and would leave the box looking valid, so every
        // mapped value is checked by itself.
        finite = finite && std::isfinite(q[0]) && std::isfinite(q[1]);
        for (int k = 0; k < 2; ++k)
        {
            lo[k] = q[k] < lo[k] ? q[k] : lo[k];
            hi[k] = q[k] > hi[k] ? q[k] : hi[k];
        }
    }
    // Just x gets slack, because PointInTri computes a crossing there, while it compares y
    // directly with the vertices. A box from x = 100 to 300 is widened by 1e-4 * 401, about 0.04,
    // on each side.
    const float slack = 1e-4f * (std::fabs(lo[0]) + std::fabs(hi[0]) + 1.0f);
    if (!finite || !std::isfinite(slack))
        return false;
    lo[0] -= slack;
    hi[0] += slack;
    return true;
}

void Widen(HitBox& box, const float lo[2], const float hi[2])
{
    const bool first = box.state != HitBox::kBox;
    for (int k = 0; k < 2; ++k)
    {
        // A mirroring matrix can swap the two corners of a text rectangle, so they are put in
        // order before they are merged.
        const float a = lo[k] < hi[k] ? lo[k] : hi[k], b = lo[k] < hi[k] ? hi[k] : lo[k];
        box.lo[k] = first || a < box.lo[k] ? a : box.lo[k];
        box.hi[k] = first || b > box.hi[k] ? b : box.hi[k];
    }
    // The first call replaces the box and later ones join to it: 0..10 followed by 5..20 gives
    // 0..20.
    box.state = HitBox::kBox;
}
} // namespace

bool PointInTri(const float* t, float x, float y)
{
    // Counts the edges crossed to the right of the point; an odd count means inside. For (0,0),
    // (10,0), (0,10) and the point (2,3), the left edge lies at x = 0 and is not counted, the flat
    // edge is skipped, and the slanted one is crossed at x = 7, so the answer is true.
    bool inside = false;
    for (int i = 0, j = 2; i < 3; j = i++)
    {
        const float xi = t[2 * i], yi = t[2 * i + 1], xj = t[2 * j], yj = t[2 * j + 1];
        // Half-open in y, so yj != yi where the division is made.
        if (((y >= yi && y < yj) || (y >= yj && y < yi)) && x < xi + (xj - xi) * (y - yi) / (yj - yi))
            inside = !inside;
    }
    return inside;
}

bool KyvAnimationTarget::SetupStaticData(const KyvInitParmsT& parms)
{
    // Gives back what an earlier setup allocated, so a repeated call does not lose it.
    CleanupStaticData();
    // With no instances configured the list stays null with size 0, and every append is then
    // reported as an overflow.
    const s32 n = parms.iMaxButtonInstances > 0 ? parms.iMaxButtonInstances : 0;
    if (n)
    {
        saButtonInstanceList =
            static_cast<ButtonEntry*>(KyvNonGCAlloc(static_cast<u32>(n) * sizeof(ButtonEntry)));
        if (!saButtonInstanceList)
            return false;
    }
    siButtonInstanceListSize = n;
    snBILCount = 0;
    sapCIHMatrixHelper = static_cast<u8*>(KyvNonGCAlloc(kMatrixHelperSize));
    if (!sapCIHMatrixHelper)
    {
        // The list was allocated already, so it is freed again before the failure is answered.
        CleanupStaticData();
        return false;
    }
    for (u32 i = 0; i < kMatrixHelperSize; ++i)
        sapCIHMatrixHelper[i] = 0;
    for (s32 c = 0; c < kNumAnalogControllers; ++c)
    {
        sgAStickLeft[c] = sgAStickRight[c] = AnalogStick{};
        sgATriggers[c] = AnalogTriggers{};
    }
    snXMousePos = snYMousePos = 0;
    return true;
}

void KyvAnimationTarget::CleanupStaticData()
{
    // The references have to go first, while the entries can still be read.
    ClearBIL();
    // The free call needs the size that was allocated, which is why siButtonInstanceListSize is
    // reset after it.
    if (saButtonInstanceList)
        KyvNonGCFree(saButtonInstanceList, static_cast<u32>(siButtonInstanceListSize) * sizeof(ButtonEntry));
    saButtonInstanceList = nullptr;
    siButtonInstanceListSize = 0;
    if (sapCIHMatrixHelper)
        KyvNonGCFree(sapCIHMatrixHelper, kMatrixHelperSize);
    sapCIHMatrixHelper = nullptr;
    // Swapping with an empty vector gives its memory back; clear would keep the capacity.
    std::vector<HitBox>().swap(sHitBoxes);
}

// The list ---------------------------------------------------------------------

void KyvAnimationTarget::AppendButtonToBIL(KyvCIH* clip, const KyvMatrix* matrix)
{
    if (!clip)
        return;
    if (snBILCount >= siButtonInstanceListSize)
    {
        // A button beyond the limit is reported and left out, so the pointer cannot hit it until
        // the list is filled anew.
        KyvHighwaterMemoryMetricsImpl::ReportOverflow(Metrics::TYPE_BUTTON_INSTANCES, saButtonInstanceList,
                                                      clip);
        return;
    }
    // Sized once for the full list, so each live entry has a box at its own index.
    if (sHitBoxes.size() < static_cast<size_t>(siButtonInstanceListSize))
        sHitBoxes.resize(static_cast<size_t>(siButtonInstanceListSize));
    // Forgets the box of whichever button had this slot before; GetButton finds the new one when
    // it is needed.
    sHitBoxes[static_cast<size_t>(snBILCount)] = HitBox{};
    ButtonEntry& e = saButtonInstanceList[snBILCount++];
    e.pCIH = clip;
    clip->AddRef();
    e.matrix = matrix ? *matrix : KyvMatrix{};
    // Records the largest count reached so far.
    if (KyvHighwaterMemoryMetrics* m =
            KyvHighwaterMemoryMetricsImpl::GetMetrics(Metrics::TYPE_BUTTON_INSTANCES))
        if (m->mHighwaterMaxCount < snBILCount)
            m->mHighwaterMaxCount = snBILCount;
}

void KyvAnimationTarget::RemoveFromBIL(const KyvCIH* clip)
{
    // Packs the remaining entries towards the front in their old order, since GetButton depends on
    // it. Removing B from A, B, C puts C in slot 1 and leaves a count of 2.
    s32 to = 0;
    for (s32 i = 0; i < snBILCount; ++i)
    {
        ButtonEntry e = saButtonInstanceList[i];
        // A clip listed more than once is released once for each entry, and entries without a clip
        // are dropped on the way.
        if (e.pCIH == clip || !e.pCIH)
        {
            if (e.pCIH)
                e.pCIH->Release();
            continue;
        }
        // The box moves along with its entry; otherwise the button would be tested against the box
        // of another.
        sHitBoxes[static_cast<size_t>(to)] = sHitBoxes[static_cast<size_t>(i)];
        saButtonInstanceList[to++] = e;
    }
    snBILCount = to;
}

void KyvAnimationTarget::ClearBIL()
{
    const s32 n = snBILCount;
    // The count is cleared before the releases, so code reached from one of them sees an empty
    // list.
    snBILCount = 0;
    for (s32 i = 0; i < n; ++i)
        if (KyvCIH* c = saButtonInstanceList[i].pCIH)
            c->Release();
}

// Hit testing ------------------------------------------------------------------

bool KyvAnimationTarget::IsPointInButtonHitTestRegion(const KyvCharacter& button, const KyvMatrix* m, float x,
                                                      float y)
{
    const u32 nTris = button.W(kButtonTriangles), nVerts = button.W(kButtonVertexCount);
    const u32 verts = button.W(kButtonVertices), idx = button.W(kButtonIndices);
    // A button without triangles, vertices or indices, or a call without a matrix, contains no
    // point.
    if (!nTris || !verts || !idx || !m)
        return false;
    const KyvCharacter vt(verts), it(idx);
    // A mesh of few vertices maps each vertex once, and the mapped box turns
    // away a point no triangle can hold: a triangle's edges cross the point's
    // row only between the box's top and bottom and, rounding aside, between
    // its left and right (left of both crossings counts two). The slack
    // covers the rounding, so the answer stays the triangles' own; a box
    // that is not finite turns nothing away.
    float mapped[2 * kMappedVertices];
    // When this holds, MeshBox below fills mapped for all vertices even if it finds no box, so the
    // triangle loop can rely on it.
    const bool once = nVerts <= kMappedVertices && vt.Run(0, 8 * nVerts) != nullptr;
    // The bottom is excluded in y like in PointInTri's half-open rule, while both x limits are
    // included.
    if (float lo[2], hi[2];
        once && MeshBox(button, *m, mapped, lo, hi) && (y < lo[1] || y >= hi[1] || x < lo[0] || x > hi[0]))
        return false;
    for (u32 t = 0; t < nTris; ++t)
    {
        // The indices were checked against the vertex count at load.
        float tri[6];
        for (u32 k = 0; k < 3; ++k)
        {
            // Indices are 16-bit and taken as unsigned, so values from 32768 up do not turn
            // negative. Corner 1 of triangle 2 is index 7, at byte 14, and vertex 5 begins at byte
            // 40.
            const u32 v = static_cast<u16>(it.H(2 * (3 * t + k)));
            if (once && v < nVerts)
            {
                tri[2 * k] = mapped[2 * v];
                tri[2 * k + 1] = mapped[2 * v + 1];
                continue;
            }
            // Larger meshes are read and mapped corner by corner, so a shared vertex is mapped
            // again for each triangle that uses it.
            const float p[2] = {vt.F(8 * v), vt.F(8 * v + 4)};
            MatrixVecMult(p, *m, &tri[2 * k]);
        }
        if (PointInTri(tri, x, y))
            return true;
    }
    return false;
}

namespace
{
// Calls hit(matrix, character) for each hit-test record of a button whose
// character is valid, until it answers true.
template <typename Hit> bool EachHitRecord(const KyvCharacter& button, const KyvMatrix& listed, Hit&& hit)
{
    // Answers whether hit stopped the walk. GetButton uses that as its result, while FindHitBox
    // returns true from its callback just to end early.
    const u32 n = button.W(kButtonRecordCount), recs = button.W(kButtonRecords);
    for (u32 r = 0; recs && r < n; ++r)
    {
        const KyvCharacter rec(recs + r * kButtonRecordSize);
        if (!(rec.W(0) & kStateHitTest))
            continue;
        KyvMatrix m;
        // Combines the button's listed matrix with the record's own placement, so the callback can
        // map straight to the stage.
        KyvRenderingContext::multMatrix(listed, rec.Matrix(12), m);
        const KyvCharacter c(rec.W(kButtonRecordCharacter)); // resolved at load
        if (c.IsValid() && hit(m, c))
            return true;
    }
    return false;
}

// A text record's stage rectangle.
void TextBox(const KyvCharacter& c, const KyvMatrix& m, float lo[2], float hi[2])
{
    // Two opposite corners are mapped, and nothing here orders them afterwards.
    const float tl[2] = {c.F(16), c.F(20)}, br[2] = {c.F(24), c.F(28)};
    MatrixVecMult(tl, m, lo);
    MatrixVecMult(br, m, hi);
}

HitBox FindHitBox(const KyvCharacter& button, const KyvMatrix& listed)
{
    HitBox box;
    // If no record adds a box this stays, and GetButton passes over the button without walking its
    // records again.
    box.state = HitBox::kNoHit;
    box.character = button.Address();
    EachHitRecord(button, listed,
                  [&](const KyvMatrix& m, const KyvCharacter& c)
                  {
                      float lo[2], hi[2], mapped[2 * kMappedVertices];
                      if (c.GetType() == KyvCharacterType_Shape)
                      {
                          const bool mesh = button.W(kButtonTriangles) && button.W(kButtonIndices);
                          if (!mesh)
                              return false; // an empty mesh holds no point
                          if (!MeshBox(button, m, mapped, lo, hi))
                          {
                              // One record without a usable box makes the whole button kNoBox,
                              // because a box from the others could turn away a point this record
                              // holds.
                              box.state = HitBox::kNoBox;
                              return true;
                          }
                      }
                      else if (c.GetType() == KyvCharacterType_Text)
                      {
                          TextBox(c, m, lo, hi);
                          if (!std::isfinite(lo[0]) || !std::isfinite(lo[1]) || !std::isfinite(hi[0]) ||
                              !std::isfinite(hi[1]))
                          {
                              box.state = HitBox::kNoBox;
                              return true;
                          }
                      }
                      else
                          return false;
                      Widen(box, lo, hi);
                      return false;
                  });
    return box;
}
} // namespace

KyvCIH* KyvAnimationTarget::GetButton(int x, int y) const
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // From the last entry to the first, so where buttons overlap the one listed later is answered.
    for (s32 i = snBILCount - 1; i >= 0; --i)
    {
        const ButtonEntry& e = saButtonInstanceList[i];
        if (!e.pCIH || !e.pCIH->getIsDefined() || !e.pCIH->GetCharacterInst())
            continue;
        const KyvCharacter button = e.pCIH->GetCharacterInst()->GetCharacterConst();
        HitBox& box = sHitBoxes[static_cast<size_t>(i)];
        // The box is found on first use and kept in the list's cache, so further tests of the same
        // entry skip this work.
        if (box.state == HitBox::kUnknown || box.character != button.Address())
            box = FindHitBox(button, e.matrix);
        // This can rule a button out but not in. A point inside the box, and any button marked
        // kNoBox, still goes through the full test below.
        if (box.state == HitBox::kNoHit || (box.state == HitBox::kBox && (fy < box.lo[1] || fy >= box.hi[1] ||
                                                                          fx < box.lo[0] || fx > box.hi[0])))
            continue;
        const bool hit = EachHitRecord(button, e.matrix,
                                       [&](const KyvMatrix& m, const KyvCharacter& c)
                                       {
                                           // A shape record is tested against the triangle mesh
                                           // stored with the button, not against the shape's own
                                           // data.
                                           if (c.GetType() == KyvCharacterType_Shape)
                                               return IsPointInButtonHitTestRegion(button, &m, fx, fy);
                                           if (c.GetType() != KyvCharacterType_Text)
                                               return false;
                                           float lo[2], hi[2];
                                           TextBox(c, m, lo, hi);
                                           // Points on the border of a text rectangle do not count
                                           // as hits.
                                           return fx > lo[0] && fx < hi[0] && fy > lo[1] && fy < hi[1];
                                       });
        if (hit)
            return e.pCIH;
    }
    return nullptr;
}

// States and transitions -------------------------------------------------------

void KyvAnimationTarget::GotoButtonState(KyvCIH* button, u32 state)
{
    KyvCharacterButtonInst* inst = ButtonInst(button);
    // Staying in the same state changes nothing, so the shown children are not rebuilt.
    if (!inst || inst->mnState == state)
        return;
    inst->mnState = state;
    // The old state's children are cleared first, then each record carrying the new state's bit is
    // placed with its own matrix and colour transform.
    inst->mDisplayList.clear(false);
    const KyvCharacter c = inst->GetCharacterConst();
    const u32 n = c.W(kButtonRecordCount), recs = c.W(kButtonRecords);
    for (u32 r = 0; recs && r < n; ++r)
    {
        const KyvCharacter rec(recs + r * kButtonRecordSize);
        // A record whose word is 3 is shown for up (1) and over (2) but not for down (4).
        if (!(rec.W(0) & state))
            continue;
        const KyvCharacter shown(rec.W(kButtonRecordCharacter));
        if (!shown.IsValid())
            continue;
        const KyvMatrix m = rec.Matrix(12);
        const KyvCXForm cx = rec.FloatCXForm(36);
        // Each record has the depth of its place among the records.
        inst->mDisplayList.placeObject(nullptr, static_cast<int>(r), shown, nullptr, button, true, -1, &cx,
                                       &m, 0, 0.0f, nullptr, -1, 0, 0);
    }
}

u32 KyvAnimationTarget::ActionConditionFlagToActionEventFlags(u32 flags)
{
    // Condition bits 0x1 ... 0x40 in order.
    static constexpr u32 kEvents[] = {0x2000, 0x4000, 0x400, 0x800, 0x10000, 0x8000, 0x1000};
    u32 out = 0;
    // Several bits can be translated at once: 0x5 gives 0x2000 | 0x400 = 0x2400. Bits above 0x40
    // are ignored.
    for (u32 bit = 0; bit < 7; ++bit)
        if (flags & (1u << bit))
            out |= kEvents[bit];
    return out;
}

void KyvAnimationTarget::DoButtonActions(KyvCIH* pInst, u32 nTransition)
{
    if (!KyvDefinedClip(pInst) || !pInst->GetCharacterInst() || !pInst->GetCharacterInst()->IsButton())
        return;
    const KyvCharacter c = pInst->GetCharacterInst()->GetCharacterConst();
    const u32 n = c.W(kButtonConditionCount), conds = c.W(kButtonConditions);
    // Condition actions are queued with the parent clip as target, so a button without a parent
    // queues none. They keep the order of their records.
    if (KyvCIH* parent = pInst->GetParent())
        for (u32 i = 0; conds && i < n; ++i)
        {
            const KyvCharacter block(conds + i * kConditionSize);
            if ((block.W(0) & nTransition) && block.W(kConditionStream))
                mQueue.AddActionBack(block.W(kConditionStream), parent, 0);
        }
    const u32 events = ActionConditionFlagToActionEventFlags(nTransition);
    // The clip's handler mask is tested first, which saves the name lookups when no matching
    // handler is set.
    if (events & pInst->mNativeHash.nEventHandlers)
        for (const HandlerRow& row : kInputFlags)
        {
            if (!(row.flag & events))
                continue;
            const JxStringC name(row.name);
            if (KyvValue* fn = pInst->Lookup(&name))
                mQueue.AddFunctionFront(pInst, fn, 0, KyvInputWord::PointerButton(row.state));
        }
    s32 slot = -1;
    // The sound table has an entry for these four transitions, and the switch needs exactly one
    // bit. Drag over and drag out leave slot at -1 and make no sound.
    switch (nTransition)
    {
    case kRollOutCond:
        slot = 0;
        break;
    case kRollOverCond:
        slot = 1;
        break;
    case kPressCond:
        slot = 2;
        break;
    case kReleaseCond:
        slot = 3;
        break;
    default:
        break;
    }
    const u32 sounds = c.W(kButtonSound);
    if (slot < 0 || !sounds || !gKyvFuncs.pfnStartSound)
        return;
    // Each entry is a 4-byte word, so the press sound (slot 2) is read at byte 8; a zero entry
    // means no sound.
    const u32 at = KyvCharacter(sounds).W(4 * static_cast<u32>(slot));
    const KyvCharacter sound = at ? KyvCharacter(at) : KyvCharacter();
    if (sound.IsValid() && sound.GetType() == KyvCharacterType_Sound)
        gKyvFuncs.pfnStartSound(sound.W(kSoundId), nullptr);
}

bool KyvAnimationTarget::QueueKeyConditions(KyvCIH* button, s32 type)
{
    const KyvCharacter c =
        button->GetCharacterInst() ? button->GetCharacterInst()->GetCharacterConst() : KyvCharacter();
    const u32 n = c.IsValid() ? c.W(kButtonConditionCount) : 0, conds = n ? c.W(kButtonConditions) : 0;
    for (u32 i = 0; conds && i < n; ++i)
    {
        const KyvCharacter block(conds + i * kConditionSize);
        // The key code takes bits 9 to 15 of the condition word: 0x1A00 gives 13. A code of 0
        // means the block has no key.
        const u32 key = (block.W(0) >> 9) & 0x7F;
        if (!key || static_cast<s32>(key) != type)
            continue;
        KyvCIH* parent = button->GetParent();
        if (parent && block.W(kConditionStream))
            mQueue.AddActionBack(block.W(kConditionStream), parent, 0);
        // The first matching block ends the search and counts as handled, even when it had no
        // stream or parent to queue.
        return true;
    }
    return false;
}

void KyvAnimationTarget::ProcessButtonState()
{
    KyvCIH* hit = GetButton(static_cast<int>(snXMousePos), static_cast<int>(snYMousePos));
    // A masked button is treated as if the pointer were over nothing, which also rolls out the
    // current focus button.
    if (hit && IsInputMasked(hit))
        hit = nullptr;
    // The transitions below can release clips, so the hit button is held until the end of this
    // method.
    if (hit)
        hit->AddRef();
    KyvCIH* focus = mpFocusButton && mpFocusButton->getIsDefined() ? mpFocusButton : nullptr;
    // While the pointer button is held the focus does not move. The focus button just switches
    // between down and over as the pointer leaves and returns.
    if (mbButtonDown && focus)
    {
        // Over with the pointer button held means the pointer had been dragged off, so coming back
        // presses the button down again.
        if (hit == focus && StateOf(focus) == kStateOver)
        {
            GotoButtonState(focus, kStateDown);
            DoButtonActions(focus, kDragOverCond);
        }
        else if (hit != focus && StateOf(focus) == kStateDown)
        {
            // The state goes to over instead of up, and the branch above looks for that when the
            // pointer returns.
            GotoButtonState(focus, kStateOver);
            DoButtonActions(focus, kDragOutCond);
        }
    }
    else if (mbButtonDown)
    {
        // Without a live focus button the one under the pointer gets the drag-over condition, but
        // its state and the focus stay as they are.
        if (hit)
            DoButtonActions(hit, kDragOverCond);
    }
    else if (hit != mpFocusButton)
    {
        if (KyvCIH* old = mpFocusButton)
        {
            // The old button is taken out of the focus before its transition and rolls out before
            // the new one rolls over. Moving from A to B sets A up with roll out, then B over with
            // roll over.
            mpFocusButton = nullptr;
            if (old->getIsDefined())
            {
                GotoButtonState(old, kStateUp);
                DoButtonActions(old, kRollOutCond);
            }
            old->Release();
        }
        if (hit)
        {
            mpFocusButton = hit;
            // A second reference, owned by mpFocusButton; the one taken at the start is dropped at
            // the end.
            hit->AddRef();
            GotoButtonState(hit, kStateOver);
            DoButtonActions(hit, kRollOverCond);
        }
    }
    if (hit)
        hit->Release();
}
