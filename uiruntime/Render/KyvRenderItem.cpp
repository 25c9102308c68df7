/*
 * Keeps the state of each drawable item and turns it into host draw calls. Manager_CreateItem
 * picks the item class from the character's type, and Clone makes a later copy through CloneInto.
 * To draw, a kind's Render pushes what it needs onto the rendering context, KyvMakeRenderInfo
 * snapshots the accumulated transform, and KyvRenderList::Add passes the snapshot and a renderable
 * to the host; the pushes are then undone in reverse order. A refused push must not be popped, so
 * each Render leaves early or unwinds only what succeeded. Every host callback is optional and is
 * tested before use.
 */
#include "uiruntime/Render/KyvRenderItem.h"

#include <cstdint>
#include <cstring>

#include "foundation/core/FloatToInt.h"
#include "platform/os/OSMemory.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvObject/KyvTextField.h"
#include "uiruntime/KyvObject/KyvTextFormat.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Render/KyvRenderWalk.h"

// Raised in the item constructor and lowered in the destructor, so it is the number of items now
// alive; the renderables' snLive counters work the same way.
s32 KyvRenderItem::sItemsAllocated = 0;
// Copied into mnLevel by KyvMakeRenderInfo, so it has to be set before a level's items are drawn.
u32 KyvRenderItem::suCurrentRenderAnimLevel = 0;
s32 KyvRenderableGeometry::snLive = 0;
s32 KyvRenderableString::snLive = 0;
s32 KyvRenderableCustomControl::snLive = 0;
bool KyvRenderList::sbHostEffects = false;

namespace
{
// Null when the pool is out of memory; callers keep the null, and reads then fall back to the
// shared identity.
template <class T> T* NewCopy(const T& v)
{
    void* p = KyvNonGCAlloc(sizeof(T));
    return p ? new (p) T(v) : nullptr;
}
// Runs no destructor, so it suits only plain data such as matrices and colour transforms. The size
// given back must equal the one NewCopy asked for.
template <class T> void FreeCopy(T*& p)
{
    if (p)
        KyvNonGCFree(p, sizeof(T));
    p = nullptr;
}
// A copy of the source's own data (none when it has none).
template <class T> void CopyOwn(T*& to, const T* from)
{
    // The old copy goes first, so from must not point at the block that to holds. If the
    // allocation then fails, to stays null.
    FreeCopy(to);
    if (from)
        to = NewCopy(*from);
}

// Null stays null, and an empty string still gets a one-byte block for its terminator.
char* CopyText(const char* s)
{
    if (!s)
        return nullptr;
    const std::size_t n = std::strlen(s) + 1;
    // This allocation records its own size, which lets FreeText release the block without knowing
    // the length. The two must stay paired; KyvNonGCFree expects an explicit size.
    char* p = static_cast<char*>(KyvNonGCAllocSaveSize(n));
    if (p)
        std::memcpy(p, s, n);
    return p;
}
void FreeText(char*& s)
{
    if (s)
        KyvNonGCFreeSavedSize(s);
    s = nullptr;
}

// A character's static-text and morph fields.
constexpr u32 kStaticMatrix = 32;
// The matrix before it starts at 32 and holds six floats, 24 bytes, which puts this count at 32 +
// 24 = 56.
constexpr u32 kStaticRecordCount = 56;
constexpr u32 kStaticRecords = 60;
// Stride between text records. The last field read from a record is the word at 52, and 52 + 4 =
// 56.
constexpr u32 kRecordSize = 56;
constexpr u32 kMorphStart = 16;
constexpr u32 kMorphEnd = 20;
constexpr u32 kFontGlyphCount = 20;
constexpr u32 kFontGlyphs = 24;
} // namespace

// Renderables ------------------------------------------------------------------

KyvRenderableGeometry::KyvRenderableGeometry(KyvHandle unit, u32 file) : mRenderUnit(unit), mpFile(file)
{
    ++snLive;
}

// The renderable owns the host's unit: the last Release returns it to the host. A unit of 0 means
// there is none to free.
KyvRenderableGeometry::~KyvRenderableGeometry()
{
    if (mRenderUnit && gKyvFuncs.pfnFreeRenderingUnit)
        gKyvFuncs.pfnFreeRenderingUnit(mRenderUnit);
    --snLive;
}

void KyvRenderableGeometry::Render(const KyvRenderInfo& info, const KyvRenderableGeometry*)
{
    if (gKyvFuncs.pfnDrawRenderingUnit)
        gKyvFuncs.pfnDrawRenderingUnit(mRenderUnit, info);
}

// mpFile is a console address, so it is range-checked for a whole KyvFile before being turned into
// a host pointer; 0 or an address outside the range answers null.
KyvFile* KyvRenderableGeometry::GetFile() const
{
    return mpFile && OSIsConsoleRange(mpFile, sizeof(KyvFile))
               ? static_cast<KyvFile*>(OSConsoleToHost(mpFile))
               : nullptr;
}

KyvRenderableString::KyvRenderableString(KyvHandle string) : mString(string)
{
    ++snLive;
}

KyvRenderableString::~KyvRenderableString()
{
    if (mString && gKyvFuncs.pfnDeallocateString)
        gKyvFuncs.pfnDeallocateString(mString, 2);
    --snLive;
}

void KyvRenderableString::Render(const KyvRenderInfo& info, const KyvRenderableGeometry*)
{
    if (gKyvFuncs.pfnDrawString)
        gKyvFuncs.pfnDrawString(mString, info);
}

KyvRenderableCustomControl::KyvRenderableCustomControl(KyvHandle zid) : mZid(zid)
{
    ++snLive;
}

KyvRenderableCustomControl::~KyvRenderableCustomControl()
{
    // The handle is queued here instead of being destroyed on the spot. Handle 0, which a new
    // control item starts with, is not queued.
    if (mZid && gKyvFuncs.pfnDestroyCustomControlZid)
        (void)sFreeCustomCtrlQueue.Enqueue(reinterpret_cast<void*>(static_cast<std::uintptr_t>(mZid)));
    FreeText(mszType);
    FreeText(mszTarget);
    FreeText(mszProperties);
    --snLive;
}

// Replaces only the strings that differ, so drawing an unchanged control allocates nothing. Null
// counts as the empty string. The comparison also covers a caller passing the held pointer itself,
// which would otherwise be freed before it was copied.
void KyvRenderableCustomControl::Set(const char* type, const char* target, const char* properties)
{
    char** fields[3] = {&mszType, &mszTarget, &mszProperties};
    const char* values[3] = {type, target, properties};
    for (int i = 0; i < 3; ++i)
    {
        char*& held = *fields[i];
        const char* v = values[i] ? values[i] : "";
        if (held && std::strcmp(held, v) == 0)
            continue;
        FreeText(held);
        held = CopyText(v);
    }
}

void KyvRenderableCustomControl::Render(const KyvRenderInfo& info, const KyvRenderableGeometry* geometry)
{
    const KyvHandle unit = geometry ? geometry->mRenderUnit : 0;
    // A control with a handle is drawn by handle; otherwise a non-empty type name is needed. With
    // a handle but no callback for it, the type path is still tried. With neither, nothing is
    // drawn.
    if (mZid && gKyvFuncs.pfnCustomControlRenderWithZid)
        gKyvFuncs.pfnCustomControlRenderWithZid(
            mZid, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(unit)), info);
    else if (mszType && *mszType && gKyvFuncs.pfnCustomControlRender)
        gKyvFuncs.pfnCustomControlRender(mszType, mszTarget, unit, mszProperties, info);
}

// The render list --------------------------------------------------------------

void KyvRenderList::Add(const KyvRenderInfo& info, const KyvRenderItem*, IKyvRenderable* pRenderable,
                        const KyvRenderableGeometry* pBounds)
{
    if (!pRenderable)
        return;
    // Both transform callbacks and the draw work from this one copy, so they agree even if the
    // caller's record changes during a callback.
    const KyvRenderInfo copy = info;
    if (gKyvFuncs.pfnSetColourTransform)
    {
        KyvCXForm cx;
        cx.scale.mnVal = copy.mTransform.vColorMul4;
        cx.translate.mnVal = copy.mTransform.vColorAdd4;
        gKyvFuncs.pfnSetColourTransform(cx);
    }
    if (gKyvFuncs.pfnSetVertexMatrix)
        gKyvFuncs.pfnSetVertexMatrix(copy.mTransform.Pos44);
    pRenderable->Render(copy, pBounds);
}

void KyvRenderList::AddEffectRecord(const KyvRenderInfo& info)
{
    if (!sbHostEffects)
        return;
    // The sign alone selects the callback: positive pushes, negative pops, and 0 sends nothing.
    if (info.meMaskOper > 0 && gKyvFuncs.pfnPushEffect)
        gKyvFuncs.pfnPushEffect(info);
    else if (info.meMaskOper < 0 && gKyvFuncs.pfnPopEffect)
        gKyvFuncs.pfnPopEffect(info);
}

void KyvRenderList::Destroy(KyvFile* file)
{
    if (file)
        KyvFile::Dispose(file);
}

KyvRenderInfo KyvMakeRenderInfo(const KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth)
{
    KyvRenderInfo info;
    // Clears the fields not set below, mpEffect and the transform's padding, so the host never
    // reads stray stack bytes.
    std::memset(&info, 0, sizeof info);
    info.mTransform.Pos44 = ctx->curVertexMatrix;
    info.mTransform.vColorMul4 = ctx->curCXForm.scale.mnVal;
    info.mTransform.vColorAdd4 = ctx->curCXForm.translate.mnVal;
    info.mnLevel = KyvRenderItem::suCurrentRenderAnimLevel;
    // The depth is signed on the way in and unsigned in the record: -1 arrives at the host as
    // 0xFFFFFFFF.
    info.mnMaskDepth = static_cast<u32>(nMaskDepth);
    info.meMaskOper = op;
    return info;
}

// The character stores its renderable as a console address. A character that is not a shape, an
// address of 0 and one out of range all answer null, which KyvDrawShape takes as nothing to draw.
KyvRenderableGeometry* KyvShapeGeometry(KyvCharacter shape)
{
    if (shape.GetType() != KyvCharacterType_Shape)
        return nullptr;
    const u32 r = shape.ShapeRenderable();
    return r && OSIsConsoleRange(r, sizeof(KyvRenderableGeometry))
               ? static_cast<KyvRenderableGeometry*>(OSConsoleToHost(r))
               : nullptr;
}

void KyvDrawShape(KyvRenderingContext* ctx, KyvCharacter shape, const KyvRenderItem* item,
                  KyvMaskRenderOperation op, s32 nMaskDepth)
{
    KyvRenderableGeometry* g = KyvShapeGeometry(shape);
    if (!g)
        return;
    KyvRenderList::Add(KyvMakeRenderInfo(ctx, op, nMaskDepth), item, g, nullptr);
}

// Items ------------------------------------------------------------------------

KyvRenderItem::KyvRenderItem(KyvCharacter character, u8 kind, u32 tick)
    : mpCharacter(character), mpFile(character.AnimFile()), meCharacterType(kind), mnCreatedOnTick(tick)
{
    // The item holds one reference on its character for its whole life; the destructor or
    // SetCharacter gives it back.
    mpCharacter.AddCharacterReference();
    ++sItemsAllocated;
}

KyvRenderItem::~KyvRenderItem()
{
    // Releasing the character reads its data, which lives in the file's image. mpFile is a member
    // and is destroyed only after this body has run, so the image is still held here.
    mpCharacter.ReleaseCharacterReference();
    if (KyvRenderItem* mask = mpMask)
    {
        mpMask = nullptr;
        ReleaseReference(mask);
    }
    FreeCopy(mpPositionMatrix);
    FreeCopy(mpColorMatrix);
    FreeCopy(mpMaskPositionMatrix);
    FreeCopy(mp3DRotation);
    --sItemsAllocated;
}

KyvRenderItem* KyvRenderItem::Manager_CreateItem(KyvCharacter c, u32 tick)
{
    // An invalid character means a level, the one kind without a character. Custom controls are
    // not made here: they start as sprites and are converted by CopyFromSprite.
    if (!c.IsValid())
        return CreateLevelItem(tick);
    switch (c.GetType())
    {
    case KyvCharacterType_Shape:
        return new KyvRenderItemShape(c, tick);
    case KyvCharacterType_Text:
        return new KyvRenderItemDynamicText(c, tick);
    case KyvCharacterType_Button:
    case KyvCharacterType_Sprite:
    case KyvCharacterType_Animation:
        return new KyvRenderItemSprite(c, static_cast<u8>(c.GetType()), tick);
    case KyvCharacterType_Morph:
        return new KyvRenderItemMorph(c, tick);
    case KyvCharacterType_StaticText:
        return new KyvRenderItemStaticText(c, tick);
    default:
        return nullptr;
    }
}

KyvRenderItem* KyvRenderItem::CreateLevelItem(u32 tick)
{
    return new KyvRenderItemLevel(tick);
}

void KyvRenderItem::AddReference(KyvRenderItem* item)
{
    if (item)
        ++item->mnReferenceCount;
}

void KyvRenderItem::ReleaseReference(KyvRenderItem* item)
{
    // A new item has 0 references, so releasing one that nobody ever added to takes the count to
    // -1 and deletes it as well.
    if (item && --item->mnReferenceCount <= 0)
        delete item;
}

// Copies the state the kinds share. Placement, colour and 3-D data are always duplicated, never
// shared, so either item can change its own afterwards. Depths, visibility and mask flags follow
// only for a new revision; otherwise the clone keeps its constructor defaults, such as depth -1
// and visible. The mask item itself is not carried over, so GetHasMask stays false until
// SetHasMask supplies one.
void KyvRenderItem::CloneInto(KyvRenderItem& to, u32 tick, bool bNewRevision) const
{
    to.mnCreatedOnTick = tick;
    if (!to.mpFile)
        to.mpFile = mpFile;
    CopyOwn(to.mpPositionMatrix, mpPositionMatrix);
    CopyOwn(to.mpColorMatrix, mpColorMatrix);
    CopyOwn(to.mp3DRotation, mp3DRotation);
    to.mbCreatedDynamic = mbCreatedDynamic;
    if (!bNewRevision)
        return;
    to.mnDepth = mnDepth;
    to.mnClipDepth = mnClipDepth;
    to.mbIsVisible = mbIsVisible;
    to.mbIsMask = mbIsMask;
    to.mbHasMask = mbHasMask;
    CopyOwn(to.mpMaskPositionMatrix, mpMaskPositionMatrix);
    to.mbIsDeletionMark = mbIsDeletionMark;
    to.mbRootNonVisibleItem = mbRootNonVisibleItem;
    // A pending hide takes effect here: if the source has mbPendingHiddenByTree set, the clone
    // starts with mbIsHiddenByTree set and its own pending flag clear.
    to.mbIsHiddenByTree = mbPendingHiddenByTree;
}

bool KyvRenderItem::PushRenderData(KyvRenderingContext* ctx, KyvMaskRenderOperation, s32)
{
    return ctx->PushMatrices(this);
}

bool KyvRenderItem::PushRenderDataAbsolute(KyvRenderingContext* ctx)
{
    return ctx->PushMatricesAbsolute(this);
}

void KyvRenderItem::PopRenderData(KyvRenderingContext* ctx, KyvMaskRenderOperation, s32)
{
    ctx->PopMatrices();
}

void KyvRenderItem::Render(KyvRenderingContext*, KyvMaskRenderOperation, s32, KyvCIH*) {}

// Takes over placement, colour, clip depth and visibility; own depth, mask state and 3-D data
// stay. Where the model has no matrix of its own, this item's is freed too, so both answer the
// shared identity.
void KyvRenderItem::CopyRenderDataFrom(const KyvRenderItem* m)
{
    if (!m || m == this)
        return;
    if (m->mpPositionMatrix)
    {
        if (KyvMatrix* own = GetPositionMatrixWritable())
            *own = *m->mpPositionMatrix;
    }
    else
        FreeCopy(mpPositionMatrix);
    if (m->mpColorMatrix)
    {
        if (KyvCXForm* own = GetColorMatrixWritable())
            *own = *m->mpColorMatrix;
    }
    else
        FreeCopy(mpColorMatrix);
    mnClipDepth = m->mnClipDepth;
    // Goes through the setter so that mbRootNonVisibleItem follows the change.
    SetIsVisible(m->mbIsVisible);
}

void KyvRenderItem::LoadResourcesFromCharacter() {}

// The first call creates a private copy of the identity, so the shared constant is never written.
// From then on HasOwnPositionMatrix is true even if the values are still those of the identity.
KyvMatrix* KyvRenderItem::GetPositionMatrixWritable()
{
    if (!mpPositionMatrix)
        mpPositionMatrix = NewCopy(gIdentityMatrix);
    return mpPositionMatrix;
}

KyvCXForm* KyvRenderItem::GetColorMatrixWritable()
{
    if (!mpColorMatrix)
        mpColorMatrix = NewCopy(gIdentityCXForm);
    return mpColorMatrix;
}

// The first 3-D setter called creates the block with all three values 0, so setting one leaves the
// others neutral. Without memory the value is dropped and reads go on answering 0.
void KyvRenderItem::SetZPosition(float f)
{
    if (!mp3DRotation)
        mp3DRotation = NewCopy(KyvRI3DHelper{});
    if (mp3DRotation)
        mp3DRotation->mfZ = f;
}

void KyvRenderItem::SetXRotation(float f)
{
    if (!mp3DRotation)
        mp3DRotation = NewCopy(KyvRI3DHelper{});
    if (mp3DRotation)
        mp3DRotation->mfXRot = f;
}

void KyvRenderItem::SetYRotation(float f)
{
    if (!mp3DRotation)
        mp3DRotation = NewCopy(KyvRI3DHelper{});
    if (mp3DRotation)
        mp3DRotation->mfYRot = f;
}

void KyvRenderItem::SetCharacter(KyvCharacter character)
{
    if (character == mpCharacter)
        return;
    // The new reference is taken before the old one is dropped, so nothing the two characters
    // share can fall to zero in between.
    character.AddCharacterReference();
    mpCharacter.ReleaseCharacterReference();
    mpCharacter = character;
}

// A mask always gets a matrix, the identity when none is given, and an item that stops being a
// mask loses it. The early return compares pointers, not values: passing a different matrix with
// equal contents still copies it.
void KyvRenderItem::SetIsMask(bool isMask, const KyvMatrix* matrix)
{
    if (isMask == mbIsMask && matrix == mpMaskPositionMatrix)
        return;
    if (isMask)
        SetMaskMatrix(matrix ? matrix : &gIdentityMatrix);
    else
        FreeCopy(mpMaskPositionMatrix);
    mbIsMask = isMask;
}

void KyvRenderItem::SetMaskMatrix(const KyvMatrix* matrix)
{
    if (!matrix)
    {
        FreeCopy(mpMaskPositionMatrix);
        return;
    }
    if (!mpMaskPositionMatrix)
        mpMaskPositionMatrix = NewCopy(*matrix);
    else
        *mpMaskPositionMatrix = *matrix;
}

// Attaches, replaces or, with null, removes the mask item, which is reference counted. The mask
// takes on its holder's visibility at this moment.
void KyvRenderItem::SetHasMask(bool hasMask, KyvRenderItem* pMask)
{
    mbHasMask = hasMask;
    if (pMask != mpMask)
    {
        // Referenced before the old mask is released below, so a mask cannot die while it is being
        // exchanged.
        AddReference(pMask);
        if (pMask)
        {
            if (mbIsVisible && !GetIsHiddenByTree())
            {
                pMask->mbPendingHiddenByTree = false;
                pMask->mbIsHiddenByTree = false;
            }
            else
            {
                pMask->mbPendingHiddenByTree = true;
                // The mask is hidden because of its holder, not by itself, so it must not count as
                // the root of a hidden part.
                pMask->mbRootNonVisibleItem = false;
            }
        }
        KyvRenderItem* old = mpMask;
        mpMask = pMask;
        ReleaseReference(old);
    }
    // The flag cannot stay set without an item. The reverse is allowed: a mask attached with
    // hasMask false is kept, but GetHasMask answers false.
    if (!mpMask)
        mbHasMask = false;
}

void KyvRenderItem::Manager_SetDeletionMark(bool mark)
{
    // Marking for deletion lets go of the mask at once. Clearing the mark later does not bring it
    // back; SetHasMask has to be called again.
    if (mark && mpMask)
    {
        KyvRenderItem* mask = mpMask;
        mpMask = nullptr;
        ReleaseReference(mask);
    }
    mbIsDeletionMark = mark;
}

void KyvRenderItem::SetIsVisible(bool visible)
{
    if (visible == mbIsVisible)
        return;
    if (visible)
        mbRootNonVisibleItem = false;
    else if (!GetIsHiddenByTree())
    {
        mbRootNonVisibleItem = true;
        mbPendingHiddenByTree = false;
        mbIsHiddenByTree = false;
    }
    mbIsVisible = visible;
}

// Hiding sets only the pending flag, which the next new-revision clone turns into
// mbIsHiddenByTree; showing clears both at once. GetIsHiddenByTree tests both flags, so it answers
// true from the moment of the call.
void KyvRenderItem::SetIsHiddenByTree(bool hidden)
{
    mbPendingHiddenByTree = hidden;
    if (!hidden)
        mbIsHiddenByTree = false;
}

// Kinds ------------------------------------------------------------------------

KyvRenderItemLevel::KyvRenderItemLevel(u32 tick) : KyvRenderItem(KyvCharacter(), KyvCharacterType_Level, tick)
{
}

KyvRenderItem* KyvRenderItemLevel::Clone(u32 tick, bool bNewRevision) const
{
    KyvRenderItemLevel* c = new KyvRenderItemLevel(tick);
    if (c)
        CloneInto(*c, tick, bNewRevision);
    return c;
}

KyvRenderItemShape::KyvRenderItemShape(KyvCharacter c, u32 tick)
    : KyvRenderItem(c, KyvCharacterType_Shape, tick)
{
}

KyvRenderItem* KyvRenderItemShape::Clone(u32 tick, bool bNewRevision) const
{
    KyvRenderItemShape* c = new KyvRenderItemShape(mpCharacter, tick);
    if (c)
        CloneInto(*c, tick, bNewRevision);
    return c;
}

void KyvRenderItemShape::Render(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth, KyvCIH*)
{
    // Loading comes first because KyvDrawShape reads the geometry from the character and draws
    // nothing when there is none.
    LoadResourcesFromCharacter();
    // A shape's PushRenderData pushes nothing, so its matrices are applied here, once, and popped
    // again below.
    if (!ctx->PushMatrices(this))
        return;
    KyvDrawShape(ctx, mpCharacter, this, op, nMaskDepth);
    ctx->PopMatrices();
}

void KyvRenderItemShape::LoadResourcesFromCharacter()
{
    mpCharacter.LoadResourcesFromCharacter();
}

KyvRenderItemSprite::KyvRenderItemSprite(KyvCharacter c, u8 kind, u32 tick) : KyvRenderItem(c, kind, tick) {}

void KyvRenderItemSprite::CloneSpriteInto(KyvRenderItemSprite& to, u32 tick, bool bNewRevision) const
{
    CloneInto(to, tick, bNewRevision);
    to.msRenderFlags = msRenderFlags;
    to.mnBlendMode = mnBlendMode;
}

KyvRenderItem* KyvRenderItemSprite::Clone(u32 tick, bool bNewRevision) const
{
    KyvRenderItemSprite* c = new KyvRenderItemSprite(mpCharacter, meCharacterType, tick);
    if (c)
        CloneSpriteInto(*c, tick, bNewRevision);
    return c;
}

// The matrices go first: if the context refuses them, no flags have reached the host and the
// caller has nothing to pop.
bool KyvRenderItemSprite::PushRenderData(KyvRenderingContext* ctx, KyvMaskRenderOperation, s32)
{
    if (!ctx->PushMatrices(this))
        return false;
    if (!msRenderFlags.IsEmpty() && gKyvFuncs.pfnPushRenderFlags)
        gKyvFuncs.pfnPushRenderFlags(msRenderFlags.c_str());
    return true;
}

bool KyvRenderItemSprite::PushRenderDataAbsolute(KyvRenderingContext* ctx)
{
    if (!ctx->PushMatricesAbsolute(this))
        return false;
    if (!msRenderFlags.IsEmpty() && gKyvFuncs.pfnPushRenderFlags)
        gKyvFuncs.pfnPushRenderFlags(msRenderFlags.c_str());
    return true;
}

void KyvRenderItemSprite::PopRenderData(KyvRenderingContext* ctx, KyvMaskRenderOperation, s32)
{
    ctx->PopMatrices();
    // The flags are tested again here, so msRenderFlags must not change between push and pop, or
    // the host's flag callbacks no longer pair up.
    if (!msRenderFlags.IsEmpty() && gKyvFuncs.pfnPopRenderFlags)
        gKyvFuncs.pfnPopRenderFlags(msRenderFlags.c_str());
}

KyvRenderItemCustomControl::KyvRenderItemCustomControl(KyvCharacter c, u32 tick)
    : KyvRenderItemSprite(c, KyvCharacterType_CustomControl, tick),
      mpCustomControlRender(new KyvRenderableCustomControl(0))
{
}

KyvRenderItemCustomControl::~KyvRenderItemCustomControl()
{
    if (mpCustomControlRender)
        mpCustomControlRender->Release();
}

KyvRenderItemCustomControl* KyvRenderItemCustomControl::CopyFromSprite(const KyvRenderItemSprite& obj,
                                                                       u32 tick, bool bNewRevision)
{
    KyvRenderItemCustomControl* c = new KyvRenderItemCustomControl(obj.mpCharacter, tick);
    if (c)
        obj.CloneSpriteInto(*c, tick, bNewRevision);
    return c;
}

// The clone gets its own renderable with handle 0. The handle is not copied: each renderable
// queues its handle for destruction, so two holders would queue it twice.
KyvRenderItem* KyvRenderItemCustomControl::Clone(u32 tick, bool bNewRevision) const
{
    KyvRenderItemCustomControl* c = CopyFromSprite(*this, tick, bNewRevision);
    if (c)
    {
        c->m_szType = m_szType;
        c->m_szTarget = m_szTarget;
        c->m_szProperties = m_szProperties;
    }
    return c;
}

// Pushes the flags but no matrices, since Render pushes the control's matrices itself; doing both
// would apply the placement twice.
bool KyvRenderItemCustomControl::PushRenderData(KyvRenderingContext*, KyvMaskRenderOperation, s32)
{
    if (!msRenderFlags.IsEmpty() && gKyvFuncs.pfnPushRenderFlags)
        gKyvFuncs.pfnPushRenderFlags(msRenderFlags.c_str());
    return true;
}

bool KyvRenderItemCustomControl::PushRenderDataAbsolute(KyvRenderingContext* ctx)
{
    return PushRenderData(ctx, KyvMaskRenderOperation_None, 0);
}

void KyvRenderItemCustomControl::PopRenderData(KyvRenderingContext*, KyvMaskRenderOperation, s32)
{
    if (!msRenderFlags.IsEmpty() && gKyvFuncs.pfnPopRenderFlags)
        gKyvFuncs.pfnPopRenderFlags(msRenderFlags.c_str());
}

// A new handle means a new renderable. Releasing the old one can queue the old handle for
// destruction. The new one has no strings until Render sets them, and without memory the old one
// stays.
void KyvRenderItemCustomControl::SetZId(KyvHandle handle)
{
    if (mpCustomControlRender && mpCustomControlRender->mZid == handle)
        return;
    KyvRenderableCustomControl* r = new KyvRenderableCustomControl(handle);
    if (!r)
        return;
    if (mpCustomControlRender)
        mpCustomControlRender->Release();
    mpCustomControlRender = r;
}

void KyvRenderItemCustomControl::Render(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth,
                                        KyvCIH* clip)
{
    // The placeholder shape: the instance's first child.
    KyvCIH* child = clip ? clip->FirstChild() : nullptr;
    KyvRenderItem* childItem =
        child && child->mpCharacterInst ? child->mpCharacterInst->mpRenderItem : nullptr;
    // The child gives the control its unit and, through the second push below, its placement; it
    // is not drawn as a shape.
    const KyvRenderableGeometry* geometry = childItem ? KyvShapeGeometry(childItem->mpCharacter) : nullptr;
    if (!ctx->PushMatrices(this))
        return;
    // quirk: without a child the control is drawn with no unit and its own
    // transform only.
    const bool childPushed = childItem && ctx->PushMatrices(childItem);
    // A child whose matrices were refused means no draw at all, since the control would land in
    // the wrong place; only the item's own push is then undone.
    if (!childItem || childPushed)
    {
        const KyvHandle effect = clip ? PushEffectRenderElement(clip, this) : 0;
        const KyvRenderInfo info = KyvMakeRenderInfo(ctx, op, nMaskDepth);
        // In handle mode with an empty type, the renderable's strings are left as they were.
        if (!(gKyvInitParms.bCustomControlUseZid && m_szType.IsEmpty()) && mpCustomControlRender)
            mpCustomControlRender->Set(m_szType.c_str(), m_szTarget.c_str(), m_szProperties.c_str());
        KyvRenderList::Add(info, this, mpCustomControlRender, geometry);
        PopEffectRenderElement(this, effect);
        if (childPushed)
            ctx->PopMatrices();
    }
    ctx->PopMatrices();
}

KyvRenderItemMorph::KyvRenderItemMorph(KyvCharacter c, u32 tick)
    : KyvRenderItem(c, KyvCharacterType_Morph, tick)
{
}

KyvRenderItem* KyvRenderItemMorph::Clone(u32 tick, bool bNewRevision) const
{
    KyvRenderItemMorph* c = new KyvRenderItemMorph(mpCharacter, tick);
    if (c)
        CloneInto(*c, tick, bNewRevision); // a clone starts at ratio 1.0
    return c;
}

void KyvRenderItemMorph::Render(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth, KyvCIH*)
{
    if (!ctx->PushCXForm())
        return;
    const KyvCharacter shapes[2] = {KyvCharacter(mpCharacter.W(kMorphStart)),
                                    KyvCharacter(mpCharacter.W(kMorphEnd))};
    // The two weights add up to 255: a ratio of 0.25 gives 191.25 for the start shape and 63.75
    // for the end shape, before conversion to integers. At ratio 1.0 the start shape gets 0 and
    // the end shape 255.
    const float alphas[2] = {255.0f - 255.0f * fRatio, 255.0f * fRatio};
    for (int i = 0; i < 2; ++i)
    {
        // quirk: the morph's alpha replaces the accumulated one.
        ctx->curCXForm.scale.SetValue(0, FloatToS32(alphas[i]));
        if (gKyvFuncs.pfnSetColourTransform)
            gKyvFuncs.pfnSetColourTransform(ctx->curCXForm);
        KyvDrawShape(ctx, shapes[i], this, op, nMaskDepth);
    }
    ctx->PopCXForm();
}

KyvRenderItemStaticText::KyvRenderItemStaticText(KyvCharacter c, u32 tick)
    : KyvRenderItem(c, KyvCharacterType_StaticText, tick)
{
}

KyvRenderItem* KyvRenderItemStaticText::Clone(u32 tick, bool bNewRevision) const
{
    KyvRenderItemStaticText* c = new KyvRenderItemStaticText(mpCharacter, tick);
    if (c)
        CloneInto(*c, tick, bNewRevision);
    return c;
}

// Draws each glyph as a shape of its own. The text's matrix applies to all records, a record's
// colour to its glyphs, and a glyph's scale and offset to that glyph alone. Each of these levels
// has its own push and pop.
void KyvRenderItemStaticText::Render(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth,
                                     KyvCIH*)
{
    const KyvCharacter& text = mpCharacter;
    if (!ctx->PushMatrices(this))
        return;
    if (!ctx->PushVertexMatrix())
    {
        ctx->PopMatrices();
        return;
    }
    KyvMath::Mat44_t m;
    KyvMath::MatConvert(m, text.Matrix(kStaticMatrix));
    ctx->ConcatVertexMatrix(m);
    float lastX = -100000000.0f, lastY = -100000000.0f, advance = 0.0f;
    const u32 nRecords = text.W(kStaticRecordCount);
    const u32 records = text.W(kStaticRecords);
    for (u32 r = 0; records && r < nRecords; ++r)
    {
        const KyvCharacter rec(records + r * kRecordSize);
        // Both conditions stop before a colour push has succeeded, so leaving the loop needs no
        // matching PopCXForm.
        if (!rec.IsValid() || !ctx->PushCXForm())
            break;
        ctx->appendColourTransform(rec.FloatCXForm(4));
        const KyvCharacter font = text.Sibling(rec.S(0));
        const bool isFont = font.GetType() == KyvCharacterType_Font;
        const float x = rec.F(36), y = rec.F(40), scale = rec.F(44);
        // A record at the same origin as the one before continues the line; another origin starts
        // from zero. If the first record's steps add up to 15 units, a second with equal x and y
        // starts 15 units to the right.
        if (x != lastX || y != lastY)
            advance = 0.0f;
        lastX = x;
        lastY = y;
        const u32 nGlyphs = rec.W(48), glyphs = rec.W(52);
        const u32 fontGlyphs = isFont ? font.W(kFontGlyphs) : 0,
                  nFontGlyphs = isFont ? font.W(kFontGlyphCount) : 0;
        for (u32 g = 0; glyphs && g < nGlyphs; ++g)
        {
            const KyvCharacter entry(glyphs + 4 * g);
            const s16 index = entry.H(0);
            const s16 step = entry.H(2);
            // Indices are signed, so negatives are ruled out before the unsigned comparison with
            // the glyph count.
            if (isFont && fontGlyphs && index >= 0 && static_cast<u32>(index) < nFontGlyphs &&
                ctx->PushVertexMatrix())
            {
                // Scales the glyph, then moves it to its pen position. With scale 0.5, lastX 100
                // and advance 10, a glyph point at x = 20 lands at 20 x 0.5 + 110 = 120 in the
                // text's space.
                KyvMath::Mat44_t gm = KyvMath::kIdentity;
                gm.m[0] = scale;
                gm.m[5] = scale;
                gm.m[12] = lastX + advance;
                gm.m[13] = lastY;
                ctx->ConcatVertexMatrix(gm);
                // The font's glyph table holds one 4-byte address per glyph: index 3 is read at
                // fontGlyphs + 12.
                const KyvCharacter glyph(KyvCharacter(fontGlyphs + 4 * static_cast<u32>(index)).W(0));
                KyvDrawShape(ctx, glyph, this, op, nMaskDepth);
                ctx->PopVertexMatrix();
            }
            // Steps are stored in twentieths of a unit, so 240 moves the pen by 12. The pen moves
            // even when the glyph was not drawn, which keeps the following ones in place.
            advance += static_cast<float>(step) / 20.0f;
        }
        ctx->PopCXForm();
    }
    ctx->PopVertexMatrix();
    ctx->PopMatrices();
}

KyvRenderItemDynamicText::KyvRenderItemDynamicText(KyvCharacter c, u32 tick)
    : KyvRenderItem(c, KyvCharacterType_Text, tick)
{
    mnColour = c.W(40);
    // Only the low four bits are kept, so the value is 0 to 15 and fits the signed byte.
    meAlignment = static_cast<s8>(c.W(36) & 0xF);
    c.GetBounds(mrBounds);
    mfFontSize = c.F(44);
    mnFontID = c.S(32);
    mbMouseWheelEnabled = bDefaultMouseWheel;
}

KyvRenderItemDynamicText::~KyvRenderItemDynamicText()
{
    if (mpRenderString)
        mpRenderString->Release();
    if (mpTextFormat)
    {
        // The format was built by placement new in pool memory, so its destructor is called by
        // hand before the block is returned with the same size.
        mpTextFormat->~TextFormat();
        KyvNonGCFree(mpTextFormat, sizeof(TextFormat));
    }
}

KyvRenderItem* KyvRenderItemDynamicText::Clone(u32 tick, bool bNewRevision) const
{
    KyvRenderItemDynamicText* c = new KyvRenderItemDynamicText(mpCharacter, tick);
    if (!c)
        return nullptr;
    CloneInto(*c, tick, bNewRevision);
    c->mTextValue = mTextValue;
    c->mVarValue = mVarValue;
    c->mnColour = mnColour;
    c->mnScroll = mnScroll;
    c->mnBackColor = mnBackColor;
    c->mbBackground = mbBackground;
    c->meAlignment = meAlignment;
    c->mnBorderColor = mnBorderColor;
    c->mbBorder = mbBorder;
    c->mbMouseWheelEnabled = mbMouseWheelEnabled;
    c->meBoxAlignment = meBoxAlignment;
    c->mbWordWrap = mbWordWrap;
    c->mbMultiline = mbMultiline;
    c->mrBounds = mrBounds;
    c->mfFontSize = mfFontSize;
    c->mnFontID = mnFontID;
    c->mnBlendMode = mnBlendMode;
    if (mpTextFormat)
        if (void* p = KyvNonGCAlloc(sizeof(TextFormat)))
            c->mpTextFormat = new (p) TextFormat(*mpTextFormat);
    // The laid-out string is not shared: mpRenderString stays null and the flags take a new item's
    // value, so the clone draws nothing until SetZID gives it a handle.
    c->meFlags = 4;
    return c;
}

void KyvRenderItemDynamicText::SetZID(KyvHandle handle)
{
    if (mpRenderString && mpRenderString->mString == handle)
        return;
    if (mpRenderString)
        mpRenderString->Release();
    // Handle 0 leaves no renderable, so the field then draws nothing.
    mpRenderString = handle ? new KyvRenderableString(handle) : nullptr;
}

void KyvRenderItemDynamicText::Render(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth,
                                      KyvCIH* clip)
{
    // The bound variable is read again first; only a change asks the host.
    if (clip)
        EnsureStringAllocated(clip);
    // Tested only after the layout step above, which may have changed the string. Without a clip
    // that step is skipped, and the string already held is drawn with no effect around it.
    if (!mpRenderString || !mpRenderString->mString)
        return;
    if (!ctx->PushMatrices(this))
        return;
    const KyvHandle effect = clip ? PushEffectRenderElement(clip, this) : 0;
    KyvRenderList::Add(KyvMakeRenderInfo(ctx, op, nMaskDepth), this, mpRenderString, nullptr);
    PopEffectRenderElement(this, effect);
    ctx->PopMatrices();
}
