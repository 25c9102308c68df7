// Character instances: the per-placement objects a clip handle holds, one
// class per kind of character. Each owns the clip's render item (one
// reference); sprites, movies and buttons also own their child display list.
//
// The clip's member table stays with the clip handle (its variables survive a
// change of character, as moving the render data would carry them). An
// instance made while no movie target is current has no render item.
// Instances live in the non-collected pool; CreateCharacterInst answers null
// for kinds without an instance class and when the pool is full.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/Display/KyvCharacter.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvNonGCObject.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/String/JxStringC.h"

class KyvCIH;
class KyvRenderItem;
class KyvRenderItemDynamicText;

class KyvCharacterInst : public KyvNonGCObject
{
public:
    virtual ~KyvCharacterInst();
    virtual u32 GetBlendMode() const { return 0; }
    virtual void SetBlendMode(u32) {}
    virtual void PreDestroy() {}
    // The child list of sprites, movies and buttons; null for other kinds.
    virtual KyvDisplayList* GetDisplayList() { return nullptr; }

    // The instance of the character's kind (a level instance for none).
    static KyvCharacterInst* CreateCharacterInst(KyvCharacter character);
    // An instance of a kind without a character (clips that scripts and tests
    // make: an empty sprite, a level).
    static KyvCharacterInst* CreateEmptyInst(u32 kind);
    // Whether the character's kind has an instance class.
    static bool HasInstanceClass(KyvCharacter character);
    // Instances alive now (every kind, levels included).
    static u32 LiveCount();
    // Whether one more may be made: false (reported once) when
    // KyvHostLimits::kMaxDisplayInstances are alive.
    static bool RoomForOneMore();

    bool IsSpriteBased() const
    {
        return mnCharInstType == KyvCharacterType_Sprite || mnCharInstType == KyvCharacterType_Animation;
    }
    bool IsButton() const { return mnCharInstType == KyvCharacterType_Button; }
    bool IsText() const { return mnCharInstType == KyvCharacterType_Text; }

    KyvRenderItem* GetRenderItem() const { return mpRenderItem; }
    KyvCharacter GetCharacterConst() const;
    const KyvMatrix& GetPositionMatrixConst() const;
    KyvMatrix* GetPositionMatrixWritable();
    const KyvCXForm& GetColorMatrixConst() const;
    KyvCXForm* GetColorMatrixWritable();
    s32 GetDepth() const;
    void SetDepth(long depth);
    s32 GetClipDepth() const;
    bool GetIsVisible() const;
    void SetIsVisible(bool visible);

    void SetRenderItem(KyvRenderItem* item);
    void MoveRenderDataFrom(const KyvCharacterInst* other);
    void CopyRenderDataFrom(const KyvCharacterInst* other);
    void DestroyGCPointers();

    static void ItemMoved(KyvCIH* clip);
    static void ItemInserted(KyvCIH* clip);

    KyvRenderItem* mpRenderItem = nullptr;
    u8 mnCharInstType = 0;

protected:
    KyvCharacterInst(KyvCharacter character, u32 kind);
};

class KyvCharacterShapeInst final : public KyvCharacterInst
{
public:
    explicit KyvCharacterShapeInst(KyvCharacter c) : KyvCharacterInst(c, KyvCharacterType_Shape) {}
};

class KyvCharacterStaticTextInst final : public KyvCharacterInst
{
public:
    explicit KyvCharacterStaticTextInst(KyvCharacter c) : KyvCharacterInst(c, KyvCharacterType_StaticText) {}
};

class KyvCharacterLevelInst final : public KyvCharacterInst
{
public:
    KyvCharacterLevelInst() : KyvCharacterInst(KyvCharacter(), KyvCharacterType_Level) {}
};

class KyvCharacterMorphInst final : public KyvCharacterInst
{
public:
    explicit KyvCharacterMorphInst(KyvCharacter c) : KyvCharacterInst(c, KyvCharacterType_Morph) {}
    void SetRatio(float ratio);
    float mfRatio = 0.0f;
};

class KyvCharacterTextInst final : public KyvCharacterInst
{
public:
    explicit KyvCharacterTextInst(KyvCharacter c) : KyvCharacterInst(c, KyvCharacterType_Text) {}
    u32 GetBlendMode() const override;
    void SetBlendMode(u32 mode) override;
    KyvRenderItemDynamicText* Text() const;

    // Binds the field to its variable (placement and a new variable name).
    void SetText(KyvCIH* clip);
    // Reads the bound variable again (before the field is read or drawn).
    void UpdateText(KyvCIH* clip);
    // The text state of a new field from its character.
    void InitialiseFromCharacter();
    u32 GetBackgroundColor() const;
    void SetBackgroundColor(u32 colour);

    long mnMaxScroll = 0;
    float mfTextWidth = 0.0f, mfTextHeight = 0.0f, mfLength = 0.0f;
};

// The clip whose variables a text field of clip binds to: the nearest
// sprite-based clip from clip upward, else the topmost reached.
KyvCIH* KyvTextOwner(KyvCIH* clip);

class KyvCharacterButtonInst final : public KyvCharacterInst
{
public:
    explicit KyvCharacterButtonInst(KyvCharacter c) : KyvCharacterInst(c, KyvCharacterType_Button) {}
    u32 GetBlendMode() const override;
    void SetBlendMode(u32 mode) override;
    void PreDestroy() override { mDisplayList.PreDestroy(); }
    KyvDisplayList* GetDisplayList() override { return &mDisplayList; }
    u32 mnState = 0; // None 0, Up 1, Over 2, Down 4, HitTest 8
    KyvDisplayList mDisplayList;
};

class KyvCharacterSpriteInstBase : public KyvCharacterInst
{
public:
    u32 GetBlendMode() const override;
    void SetBlendMode(u32 mode) override;
    void PreDestroy() override { mDisplayList.PreDestroy(); }
    KyvDisplayList* GetDisplayList() override { return &mDisplayList; }
    bool GetCreatedDynamic() const;
    void SetCreatedDynamic(bool b);

    long mnFrame = -1;
    u32 mnObjectClipActions = 0; // 24 bits of clip-event flags
    bool mbJustLoaded = true;
    bool mbIsPlaying = true;
    u8 mnIsCustomControl = 0;
    u32 mpClipActions = 0; // console address of the clip event set, 0 for none
    KyvDisplayList mDisplayList;
    long mnGotoAnded = 0;

protected:
    KyvCharacterSpriteInstBase(KyvCharacter c, u32 kind) : KyvCharacterInst(c, kind) {}
};

class KyvCharacterSpriteInst final : public KyvCharacterSpriteInstBase
{
public:
    explicit KyvCharacterSpriteInst(KyvCharacter c) : KyvCharacterSpriteInstBase(c, KyvCharacterType_Sprite)
    {
    }
    JxStringC mszDropTarget;
};

// A movie shown on a level or in a clip: it keeps its file alive and holds a
// reference on every character of the file while it lives.
class KyvCharacterAnimationInst final : public KyvCharacterSpriteInstBase
{
public:
    KyvCharacterAnimationInst(KyvCharacter main, const KyvFilePtr& file);
    ~KyvCharacterAnimationInst() override;
    void PreDestroy() override { mDisplayList.clear(false); }
    s32 GetMovieVersion() const;

    u32 mnLeftoverTime = 0;
    KyvFilePtr mpFile;
};
