// Render items, renderables and the host drawing contract.
//
// Every character instance owns a render item: its placement matrix, colour
// transform, 3-D rotation, depths, mask state and visibility, and the per-kind
// data drawing needs. The walk calls the items' operations; an item builds a
// render record (KyvRenderInfo) per draw and hands it with a renderable to the
// render list, which calls the host at once: pfnSetColourTransform, then
// pfnSetVertexMatrix (each when supplied), then the renderable's draw callback.
//
// Items and renderables live in the non-collected pool and are reference
// counted (items from 0 at construction, renderables from 1); the last release
// destroys them. Matrices, colour transforms and 3-D data are allocated on the
// first write; reads answer the shared identities.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/Display/KyvCharacter.h"
#include "uiruntime/KyvNonGCObject.h"
#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Render/KyvMath.h"
#include "uiruntime/Render/KyvRenderingContext.h"
#include "uiruntime/String/JxStringC.h"

class KyvCIH;
class KyvFile;
class KyvRenderableGeometry;

struct KyvRenderInfo
{
    KyvMath::ClipTransform_t mTransform;
    u32 mnLevel;
    u32 mnMaskDepth;
    s32 meMaskOper; // a KyvMaskRenderOperation; +1 and -1 also mark effect push and pop records
    KyvHandle mpEffect;
};

class IKyvRenderable : public KyvNonGCObject
{
public:
    virtual void Render(const KyvRenderInfo& info, const KyvRenderableGeometry* geometry) = 0;
    virtual KyvFile* GetFile() const { return nullptr; }
    void AddRef() { ++mnRefCount; }
    void Release()
    {
        if (--mnRefCount <= 0)
            delete this;
    }
    s32 RefCount() const { return mnRefCount; }
    virtual ~IKyvRenderable() = default;

private:
    s32 mnRefCount = 1;
};

// One shape's geometry: the host's rendering unit and the movie file.
class KyvRenderableGeometry final : public IKyvRenderable
{
public:
    KyvRenderableGeometry(KyvHandle unit, u32 file);
    ~KyvRenderableGeometry() override;
    void Render(const KyvRenderInfo& info, const KyvRenderableGeometry* geometry) override;
    KyvFile* GetFile() const override;
    KyvHandle mRenderUnit;
    u32 mpFile; // console address of the movie file
    static s32 snLive;
};

// A text field's laid-out string.
class KyvRenderableString final : public IKyvRenderable
{
public:
    explicit KyvRenderableString(KyvHandle string);
    ~KyvRenderableString() override;
    void Render(const KyvRenderInfo& info, const KyvRenderableGeometry* geometry) override;
    KyvHandle mString;
    static s32 snLive;
};

// A custom control: the host's handle and copies of its three strings.
class KyvRenderableCustomControl final : public IKyvRenderable
{
public:
    explicit KyvRenderableCustomControl(KyvHandle zid);
    ~KyvRenderableCustomControl() override;
    void Render(const KyvRenderInfo& info, const KyvRenderableGeometry* geometry) override;
    void Set(const char* type, const char* target, const char* properties);
    KyvHandle mZid;
    char* mszType = nullptr;
    char* mszTarget = nullptr;
    char* mszProperties = nullptr;
    static s32 snLive;
};

struct KyvRI3DHelper
{
    float mfZ = 0.0f;
    float mfXRot = 0.0f;
    float mfYRot = 0.0f;
};

class KyvRenderItem : public KyvNonGCObject
{
public:
    virtual KyvRenderItem* Clone(u32 nCurrentUpdateTick, bool bCreateAsNewRevisionOfObj) const = 0;
    // False when the rendering context refused the push (nothing pushed).
    virtual bool PushRenderData(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth);
    virtual bool PushRenderDataAbsolute(KyvRenderingContext* ctx);
    virtual void PopRenderData(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth);
    virtual void Render(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth, KyvCIH* clip);
    virtual void CopyRenderDataFrom(const KyvRenderItem* pModel);
    virtual void LoadResourcesFromCharacter();
    virtual ~KyvRenderItem();

    // The item of the character's kind (null for kinds without one, or
    // without memory); 0 references.
    static KyvRenderItem* Manager_CreateItem(KyvCharacter character, u32 nCurrentUpdateTick);
    // A level's item (no character).
    static KyvRenderItem* CreateLevelItem(u32 nCurrentUpdateTick);
    static void AddReference(KyvRenderItem* item);
    static void ReleaseReference(KyvRenderItem* item);

    const KyvMatrix& GetPositionMatrixConst() const
    {
        return mpPositionMatrix ? *mpPositionMatrix : gIdentityMatrix;
    }
    const KyvCXForm& GetColorMatrixConst() const { return mpColorMatrix ? *mpColorMatrix : gIdentityCXForm; }
    // Null without memory.
    KyvMatrix* GetPositionMatrixWritable();
    KyvCXForm* GetColorMatrixWritable();
    bool HasOwnPositionMatrix() const { return mpPositionMatrix != nullptr; }
    bool HasOwnColorMatrix() const { return mpColorMatrix != nullptr; }
    const KyvMatrix* GetMaskPositionMatrix() const { return mpMaskPositionMatrix; }

    float GetZPosition() const { return mp3DRotation ? mp3DRotation->mfZ : 0.0f; }
    float GetXRotation() const { return mp3DRotation ? mp3DRotation->mfXRot : 0.0f; }
    float GetYRotation() const { return mp3DRotation ? mp3DRotation->mfYRot : 0.0f; }
    void SetZPosition(float f);
    void SetXRotation(float f);
    void SetYRotation(float f);

    void SetCharacter(KyvCharacter character);
    KyvCharacter GetCharacter() const { return mpCharacter; }
    u32 GetKind() const { return meCharacterType; }

    void SetIsMask(bool isMask, const KyvMatrix* matrix);
    void SetMaskMatrix(const KyvMatrix* matrix);
    void SetHasMask(bool hasMask, KyvRenderItem* pMask);
    bool GetHasMask() const { return mbHasMask && mpMask; }
    bool GetIsMask() const { return mbIsMask; }
    KyvRenderItem* GetMask() const { return mpMask; }
    void Manager_SetDeletionMark(bool mark);
    void SetIsVisible(bool visible);
    bool GetIsVisible() const { return mbIsVisible; }
    void SetIsHiddenByTree(bool hidden);
    bool GetIsHiddenByTree() const { return mbPendingHiddenByTree || mbIsHiddenByTree; }

    static s32 sItemsAllocated;

    KyvCharacter mpCharacter;
    // The file whose image holds the character: kept while the item lives,
    // since the item's last release still reads the character.
    KyvFilePtr mpFile;
    KyvMatrix* mpPositionMatrix = nullptr;
    KyvCXForm* mpColorMatrix = nullptr;
    KyvMatrix* mpMaskPositionMatrix = nullptr;
    KyvRI3DHelper* mp3DRotation = nullptr;
    s16 mnDepth = -1;
    s16 mnClipDepth = -1;
    bool mbIsVisible = true;
    bool mbIsMask = false;
    bool mbHasMask = false;
    bool mbIsDeletionMark = false;
    bool mbCreatedDynamic = false;
    bool mbPendingHiddenByTree = false;
    bool mbIsHiddenByTree = false;
    bool mbRootNonVisibleItem = false;
    u8 meCharacterType = 0;
    KyvRenderItem* mpMask = nullptr;
    s32 mnReferenceCount = 0;
    u32 mnCreatedOnTick = 0;

    // The level drawn (0..31), stamped on every record.
    static u32 suCurrentRenderAnimLevel;

protected:
    KyvRenderItem(KyvCharacter character, u8 kind, u32 tick);
    // The common part of Clone.
    void CloneInto(KyvRenderItem& to, u32 tick, bool bNewRevision) const;
};

// A render record filled from the context's current transform.
KyvRenderInfo KyvMakeRenderInfo(const KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth);

class KyvRenderItemLevel final : public KyvRenderItem
{
public:
    explicit KyvRenderItemLevel(u32 tick);
    KyvRenderItem* Clone(u32 tick, bool bNewRevision) const override;
    bool PushRenderData(KyvRenderingContext*, KyvMaskRenderOperation, s32) override { return true; }
    bool PushRenderDataAbsolute(KyvRenderingContext*) override { return true; }
    void PopRenderData(KyvRenderingContext*, KyvMaskRenderOperation, s32) override {}
};

class KyvRenderItemShape final : public KyvRenderItem
{
public:
    KyvRenderItemShape(KyvCharacter c, u32 tick);
    KyvRenderItem* Clone(u32 tick, bool bNewRevision) const override;
    bool PushRenderData(KyvRenderingContext*, KyvMaskRenderOperation, s32) override { return true; }
    bool PushRenderDataAbsolute(KyvRenderingContext*) override { return true; }
    void PopRenderData(KyvRenderingContext*, KyvMaskRenderOperation, s32) override {}
    void Render(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth, KyvCIH* clip) override;
    void LoadResourcesFromCharacter() override;
};

class KyvRenderItemSprite : public KyvRenderItem
{
public:
    KyvRenderItemSprite(KyvCharacter c, u8 kind, u32 tick);
    KyvRenderItem* Clone(u32 tick, bool bNewRevision) const override;
    bool PushRenderData(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth) override;
    bool PushRenderDataAbsolute(KyvRenderingContext* ctx) override;
    void PopRenderData(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth) override;
    JxStringC msRenderFlags;
    u32 mnBlendMode = 0;
    // The common part of the sprite kinds' clones.
    void CloneSpriteInto(KyvRenderItemSprite& to, u32 tick, bool bNewRevision) const;
};

class KyvRenderItemCustomControl final : public KyvRenderItemSprite
{
public:
    KyvRenderItemCustomControl(KyvCharacter c, u32 tick);
    ~KyvRenderItemCustomControl() override;
    static KyvRenderItemCustomControl* CopyFromSprite(const KyvRenderItemSprite& obj, u32 tick,
                                                      bool bNewRevision);
    KyvRenderItem* Clone(u32 tick, bool bNewRevision) const override;
    bool PushRenderData(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth) override;
    bool PushRenderDataAbsolute(KyvRenderingContext* ctx) override;
    void PopRenderData(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth) override;
    void Render(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth, KyvCIH* clip) override;
    void SetZId(KyvHandle handle);
    JxStringC m_szType, m_szTarget, m_szProperties;
    KyvRenderableCustomControl* mpCustomControlRender = nullptr;
};

class KyvRenderItemMorph final : public KyvRenderItem
{
public:
    KyvRenderItemMorph(KyvCharacter c, u32 tick);
    KyvRenderItem* Clone(u32 tick, bool bNewRevision) const override;
    bool PushRenderData(KyvRenderingContext*, KyvMaskRenderOperation, s32) override { return true; }
    bool PushRenderDataAbsolute(KyvRenderingContext*) override { return true; }
    void PopRenderData(KyvRenderingContext*, KyvMaskRenderOperation, s32) override {}
    void Render(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth, KyvCIH* clip) override;
    float fRatio = 1.0f;
};

class KyvRenderItemStaticText final : public KyvRenderItem
{
public:
    KyvRenderItemStaticText(KyvCharacter c, u32 tick);
    KyvRenderItem* Clone(u32 tick, bool bNewRevision) const override;
    bool PushRenderData(KyvRenderingContext*, KyvMaskRenderOperation, s32) override { return true; }
    bool PushRenderDataAbsolute(KyvRenderingContext*) override { return true; }
    void PopRenderData(KyvRenderingContext*, KyvMaskRenderOperation, s32) override {}
    void Render(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth, KyvCIH* clip) override;
};

struct TextFormat;

// A dynamic text field's state. The field is laid out by the host when its
// layout is not current (EnsureStringAllocated) and drawn with the host's
// string handle; without one it draws nothing.
class KyvRenderItemDynamicText final : public KyvRenderItem
{
public:
    KyvRenderItemDynamicText(KyvCharacter c, u32 tick);
    ~KyvRenderItemDynamicText() override;
    KyvRenderItem* Clone(u32 tick, bool bNewRevision) const override;
    bool PushRenderData(KyvRenderingContext*, KyvMaskRenderOperation, s32) override { return true; }
    bool PushRenderDataAbsolute(KyvRenderingContext*) override { return true; }
    void PopRenderData(KyvRenderingContext*, KyvMaskRenderOperation, s32) override {}
    void Render(KyvRenderingContext* ctx, KyvMaskRenderOperation op, s32 nMaskDepth, KyvCIH* clip) override;
    void SetZID(KyvHandle handle);

    JxStringC mTextValue, mVarValue;
    KyvRenderableString* mpRenderString = nullptr;
    u32 mnColour = 0;
    s32 mnScroll = 1;
    u32 mnBackColor = 0xFFFFFF;
    bool mbBackground = false;
    s8 meAlignment = 0;
    u32 mnBorderColor = 0;
    bool mbBorder = false;
    bool mbMouseWheelEnabled = false;
    s8 meBoxAlignment = 3;
    bool mbWordWrap = false;
    bool mbMultiline = false;
    KyvRect mrBounds;
    float mfFontSize = 0.0f;
    s32 mnFontID = 0;
    u32 meFlags = 4;
    u32 mnBlendMode = 0;
    TextFormat* mpTextFormat = nullptr; // made on the first format query
};

// Hands records to the host at once.
class KyvRenderList
{
public:
    // Nothing for a null renderable; else the legacy transform callbacks,
    // then the renderable's draw.
    static void Add(const KyvRenderInfo& info, const KyvRenderItem* item, IKyvRenderable* pRenderable,
                    const KyvRenderableGeometry* pBounds);
    // A record of its own (an effect push or pop): no renderable, nothing
    // drawn; hosts that ask for effect brackets hear it.
    static void AddEffectRecord(const KyvRenderInfo& info);
    static void Destroy(KyvFile* file);
    // Effect records go to pfnPushEffect and pfnPopEffect (off by default).
    static bool sbHostEffects;
};

// The shape character's geometry renderable (null for none).
KyvRenderableGeometry* KyvShapeGeometry(KyvCharacter shape);
// A shape's draw in the current context (no push of its own).
void KyvDrawShape(KyvRenderingContext* ctx, KyvCharacter shape, const KyvRenderItem* item,
                  KyvMaskRenderOperation op, s32 nMaskDepth);
