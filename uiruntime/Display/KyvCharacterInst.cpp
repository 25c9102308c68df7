/*
 * Builds the per-placement object for each kind of character, counts the live ones, and forwards
 * position, colour, depth and visibility to the render item the object holds a reference on. The
 * factory functions choose a class from the character's type, or from a bare kind when there is no
 * character, and the base constructor makes the matching item. Without a current movie target
 * there is no item, so the accessors answer neutral values. Text instances also follow a script
 * variable: InitialiseFromCharacter loads their state, SetText binds the variable and UpdateText
 * reads it again.
 */
#include "uiruntime/Display/KyvCharacterInst.h"

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvCharacterAnimation.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvMovieValidator.h"
#include "uiruntime/Movie/KyvTarget.h"
#include "uiruntime/Render/KyvRenderItem.h"

namespace
{
// Raised in the base constructor and lowered in the destructor, so instances without a render item
// count too.
u32 snLiveInstances = 0;

// Text character fields.
constexpr u32 kTextAlignment = 36;
constexpr u32 kTextMultiLine = 52;
constexpr u32 kTextWordWrap = 56;

// The render item of a kind without a character (a sprite kind for sprites).
KyvRenderItem* EmptyItem(u32 kind, u32 tick)
{
    // Shapes, texts, morphs and static texts get no item without a character, so an empty instance
    // of those kinds has a null mpRenderItem.
    switch (kind)
    {
    case KyvCharacterType_Sprite:
    case KyvCharacterType_Animation:
    case KyvCharacterType_Button:
        return new KyvRenderItemSprite(KyvCharacter(), static_cast<u8>(kind), tick);
    case KyvCharacterType_Level:
        return KyvRenderItem::CreateLevelItem(tick);
    default:
        return nullptr;
    }
}
} // namespace

KyvCharacterInst::KyvCharacterInst(KyvCharacter character, u32 kind) : mnCharInstType(static_cast<u8>(kind))
{
    ++snLiveInstances;
    // The instance is already counted at this point, so the destructor's decrement balances even
    // when no item is made.
    if (!gpCurrentTargetSim)
        return;
    KyvRenderItem* item = character.IsValid() ? KyvRenderItem::Manager_CreateItem(character, gnCurTick)
                                              : EmptyItem(kind, gnCurTick);
    if (item)
    {
        KyvRenderItem::AddReference(item);
        mpRenderItem = item;
    }
}

KyvCharacterInst::~KyvCharacterInst()
{
    --snLiveInstances;
    if (KyvRenderItem* item = mpRenderItem)
    {
        // The member is emptied before the release, so code that runs when the last reference goes
        // finds no item here.
        mpRenderItem = nullptr;
        KyvRenderItem::ReleaseReference(item);
    }
}

KyvCharacterInst* KyvCharacterInst::CreateCharacterInst(KyvCharacter c)
{
    // This has to be caught first: an invalid character answers 0 for its type, which would fall
    // to the default and give null instead of a level.
    if (!c.IsValid())
        return new KyvCharacterLevelInst();
    switch (c.GetType())
    {
    case KyvCharacterType_Shape:
        return new KyvCharacterShapeInst(c);
    case KyvCharacterType_Text:
        return new KyvCharacterTextInst(c);
    case KyvCharacterType_Button:
        return new KyvCharacterButtonInst(c);
    case KyvCharacterType_Sprite:
        return new KyvCharacterSpriteInst(c);
    case KyvCharacterType_Morph:
        return new KyvCharacterMorphInst(c);
    case KyvCharacterType_StaticText:
        return new KyvCharacterStaticTextInst(c);
    default:
        return nullptr; // fonts, sounds, bitmaps, movies: no instance class
    }
}

u32 KyvCharacterInst::LiveCount()
{
    return snLiveInstances;
}

bool KyvCharacterInst::RoomForOneMore()
{
    // Checks only. The count moves when an instance is constructed, so this must be asked before
    // each creation it is to limit. With a limit of N, the Nth instance is allowed and the next
    // one refused.
    if (snLiveInstances < KyvHostLimits::kMaxDisplayInstances)
        return true;
    KyvReportLimitOnce(KyvLimit_DisplayInstances,
                       "a clip was refused: %u display instances are alive (at most %u)", snLiveInstances,
                       KyvHostLimits::kMaxDisplayInstances);
    return false;
}

// Has to list the same kinds as CreateCharacterInst. An invalid character answers false here
// although CreateCharacterInst makes a level for it, so instantiateCharacter tests IsValid first.
bool KyvCharacterInst::HasInstanceClass(KyvCharacter c)
{
    switch (c.GetType())
    {
    case KyvCharacterType_Shape:
    case KyvCharacterType_Text:
    case KyvCharacterType_Button:
    case KyvCharacterType_Sprite:
    case KyvCharacterType_Morph:
    case KyvCharacterType_StaticText:
        return true;
    default:
        return false;
    }
}

KyvCharacterInst* KyvCharacterInst::CreateEmptyInst(u32 kind)
{
    switch (kind)
    {
    case KyvCharacterType_Level:
        return new KyvCharacterLevelInst();
    case KyvCharacterType_Sprite:
        return new KyvCharacterSpriteInst(KyvCharacter());
    case KyvCharacterType_Button:
        return new KyvCharacterButtonInst(KyvCharacter());
    case KyvCharacterType_Shape:
        return new KyvCharacterShapeInst(KyvCharacter());
    case KyvCharacterType_Text:
        return new KyvCharacterTextInst(KyvCharacter());
    default:
        return new KyvCharacterStaticTextInst(KyvCharacter());
    }
}

KyvCharacter KyvCharacterInst::GetCharacterConst() const
{
    return mpRenderItem ? mpRenderItem->mpCharacter : KyvCharacter();
}

const KyvMatrix& KyvCharacterInst::GetPositionMatrixConst() const
{
    // The shared identity is for reading only. GetPositionMatrixWritable answers null in the same
    // case, so a caller cannot change the identity for everyone.
    return mpRenderItem ? mpRenderItem->GetPositionMatrixConst() : gIdentityMatrix;
}

KyvMatrix* KyvCharacterInst::GetPositionMatrixWritable()
{
    return mpRenderItem ? mpRenderItem->GetPositionMatrixWritable() : nullptr;
}

const KyvCXForm& KyvCharacterInst::GetColorMatrixConst() const
{
    return mpRenderItem ? mpRenderItem->GetColorMatrixConst() : gIdentityCXForm;
}

KyvCXForm* KyvCharacterInst::GetColorMatrixWritable()
{
    return mpRenderItem ? mpRenderItem->GetColorMatrixWritable() : nullptr;
}

s32 KyvCharacterInst::GetDepth() const
{
    return mpRenderItem ? mpRenderItem->mnDepth : -1;
}

void KyvCharacterInst::SetDepth(long depth)
{
    // The depth is cut to 16 bits: 40000 would become -25536. The display list checks its depths
    // against 0 to 32767 before they get here.
    if (mpRenderItem)
        mpRenderItem->mnDepth = static_cast<s16>(depth);
}

s32 KyvCharacterInst::GetClipDepth() const
{
    return mpRenderItem ? mpRenderItem->mnClipDepth : -1;
}

bool KyvCharacterInst::GetIsVisible() const
{
    return mpRenderItem ? mpRenderItem->GetIsVisible() : true;
}

void KyvCharacterInst::SetIsVisible(bool visible)
{
    if (mpRenderItem)
        mpRenderItem->SetIsVisible(visible);
}

void KyvCharacterInst::SetRenderItem(KyvRenderItem* item)
{
    if (item == mpRenderItem)
        return;
    KyvRenderItem::AddReference(item);
    KyvRenderItem* old = mpRenderItem;
    mpRenderItem = item;
    KyvRenderItem::ReleaseReference(old);
}

// Unlike CopyRenderDataFrom this also takes over the depth, so the instance fits the other's place
// in a list sorted by depth.
void KyvCharacterInst::MoveRenderDataFrom(const KyvCharacterInst* other)
{
    if (!other || !mpRenderItem || !other->mpRenderItem)
        return;
    mpRenderItem->CopyRenderDataFrom(other->mpRenderItem);
    mpRenderItem->mnDepth = other->mpRenderItem->mnDepth;
}

void KyvCharacterInst::CopyRenderDataFrom(const KyvCharacterInst* other)
{
    if (other && mpRenderItem && other->mpRenderItem)
        mpRenderItem->CopyRenderDataFrom(other->mpRenderItem);
}

void KyvCharacterInst::DestroyGCPointers()
{
    if (mpRenderItem)
        mpRenderItem->Manager_SetDeletionMark(true);
}

void KyvCharacterInst::ItemMoved(KyvCIH* clip)
{
    if (KyvTarget* target = GetTargetSim())
        target->RenderTree().Update_ItemMoved(clip);
}

void KyvCharacterInst::ItemInserted(KyvCIH* clip)
{
    // Undoes the mark that DestroyGCPointers sets, since an item that is linked again must not
    // count as deleted.
    if (clip && clip->mpCharacterInst && clip->mpCharacterInst->mpRenderItem)
        clip->mpCharacterInst->mpRenderItem->mbIsDeletionMark = false;
    ItemMoved(clip);
}

// Kinds ------------------------------------------------------------------------

void KyvCharacterMorphInst::SetRatio(float ratio)
{
    mfRatio = ratio;
    if (mpRenderItem && mpRenderItem->GetKind() == KyvCharacterType_Morph)
        static_cast<KyvRenderItemMorph*>(mpRenderItem)->fRatio = ratio;
}

KyvRenderItemDynamicText* KyvCharacterTextInst::Text() const
{
    // The kind is tested as well as the pointer, because SetRenderItem can put an item of another
    // class here and the cast itself checks nothing.
    return mpRenderItem && mpRenderItem->GetKind() == KyvCharacterType_Text
               ? static_cast<KyvRenderItemDynamicText*>(mpRenderItem)
               : nullptr;
}

u32 KyvCharacterTextInst::GetBlendMode() const
{
    const KyvRenderItemDynamicText* t = Text();
    return t ? t->mnBlendMode : 0;
}

void KyvCharacterTextInst::SetBlendMode(u32 mode)
{
    if (KyvRenderItemDynamicText* t = Text())
        t->mnBlendMode = mode;
}

u32 KyvCharacterTextInst::GetBackgroundColor() const
{
    const KyvRenderItemDynamicText* t = Text();
    // Only the low 24 bits are stored and the answer is made opaque: 0x80123456 set reads back as
    // 0xFF123456. A plain 0 therefore means there is no text item.
    return t ? (t->mnBackColor & 0xFFFFFFu) | 0xFF000000u : 0;
}

void KyvCharacterTextInst::SetBackgroundColor(u32 colour)
{
    if (KyvRenderItemDynamicText* t = Text())
        t->mnBackColor = colour & 0xFFFFFFu;
}

void KyvCharacterTextInst::InitialiseFromCharacter()
{
    KyvRenderItemDynamicText* t = Text();
    if (!t)
        return;
    const KyvCharacter c = t->mpCharacter;
    const char* initial = c.Text(KyvLayout::kTextInitial);
    const char* variable = c.Text(KyvLayout::kTextVariable);
    t->mTextValue = initial ? initial : "";
    t->mVarValue = variable ? variable : "";
    t->meAlignment = static_cast<s8>(c.W(kTextAlignment) & 0xF);
    t->meBoxAlignment = 3;
    t->mbMultiline = c.W(kTextMultiLine) != 0;
    t->mbWordWrap = c.W(kTextWordWrap) != 0;
}

// The nearest sprite-based clip from clip upward (the topmost reached when
// there is none).
KyvCIH* KyvTextOwner(KyvCIH* clip)
{
    // The count ends the climb on a parent chain longer than the nesting limit. A null clip gives
    // null back, which the callers test.
    KyvCIH* h = clip;
    for (u32 n = 0; h && n <= KyvHostLimits::kMaxClipNesting; ++n)
    {
        if (h->SpriteInst() || !h->GetParent())
            return h;
        h = h->GetParent();
    }
    return h;
}

// Decides the shown text when the field is bound. A name starting with '$' is shown itself and not
// looked up; a defined variable supplies the text; otherwise the record's initial text is shown
// and also stored in the variable.
void KyvCharacterTextInst::SetText(KyvCIH* clip)
{
    KyvRenderItemDynamicText* t = Text();
    if (!t || t->mVarValue.IsEmpty())
        return;
    if (t->mVarValue.c_str()[0] == '$')
    {
        t->mTextValue = t->mVarValue;
        return;
    }
    KyvCIH* owner = KyvTextOwner(clip);
    if (!owner)
        return;
    KyvValue* v = getVariable(owner, nullptr, &t->mVarValue, 1, 1, 0);
    if (v && v->getIsDefined())
    {
        JxStringC text;
        v->toString(text);
        t->mTextValue = text;
        return;
    }
    const char* initial = t->mpCharacter.Text(KyvLayout::kTextInitial);
    KyvString* s = KyvString::Create(initial ? initial : "");
    if (!s)
        return;
    t->mTextValue = s->str;
    setVariable(owner, nullptr, &t->mVarValue, s, 1, 1, 0);
}

// Differs from SetText in not creating the variable: while it is undefined the initial text is
// shown, or an empty one if the record has none.
void KyvCharacterTextInst::UpdateText(KyvCIH* clip)
{
    KyvRenderItemDynamicText* t = Text();
    if (!t || t->mVarValue.IsEmpty() || t->mVarValue.c_str()[0] == '$')
        return;
    KyvCIH* owner = KyvTextOwner(clip);
    if (!owner)
        return;
    KyvValue* v = getVariable(owner, nullptr, &t->mVarValue, 1, 1, 0);
    // A string's own text is compared (and shared) without a copy.
    JxStringC buffer;
    const JxStringC* text = &buffer;
    if (v && v->getIsDefined())
        text = v->Get_ToString(buffer);
    else if (const char* initial = t->mpCharacter.Text(KyvLayout::kTextInitial))
        buffer = initial;
    if (*text == t->mTextValue)
        return;
    t->mTextValue = *text;
    // Clears bit 0 and sets bit 1, leaving the others: 5 becomes 6. An unchanged text returns
    // above and leaves the flags alone.
    t->meFlags = (t->meFlags & ~1u) | 2u;
}

u32 KyvCharacterButtonInst::GetBlendMode() const
{
    return mpRenderItem ? static_cast<const KyvRenderItemSprite*>(mpRenderItem)->mnBlendMode : 0;
}

void KyvCharacterButtonInst::SetBlendMode(u32 mode)
{
    if (mpRenderItem)
        static_cast<KyvRenderItemSprite*>(mpRenderItem)->mnBlendMode = mode;
}

u32 KyvCharacterSpriteInstBase::GetBlendMode() const
{
    return mpRenderItem && mpRenderItem->GetKind() != KyvCharacterType_Level
               ? static_cast<const KyvRenderItemSprite*>(mpRenderItem)->mnBlendMode
               : 0;
}

void KyvCharacterSpriteInstBase::SetBlendMode(u32 mode)
{
    if (mpRenderItem && mpRenderItem->GetKind() != KyvCharacterType_Level)
        static_cast<KyvRenderItemSprite*>(mpRenderItem)->mnBlendMode = mode;
}

bool KyvCharacterSpriteInstBase::GetCreatedDynamic() const
{
    return mpRenderItem && mpRenderItem->mbCreatedDynamic;
}

void KyvCharacterSpriteInstBase::SetCreatedDynamic(bool b)
{
    if (mpRenderItem)
        mpRenderItem->mbCreatedDynamic = b;
}

KyvCharacterAnimationInst::KyvCharacterAnimationInst(KyvCharacter main, const KyvFilePtr& file)
    : KyvCharacterSpriteInstBase(main, KyvCharacterType_Animation), mpFile(file)
{
    // The main character is told its file before the file's characters are referenced; the
    // destructor drops those references again.
    main.SetAnimFile(file.get());
    KyvCharacterAnimationRefs(file.get(), true);
    if (mpRenderItem && !mpRenderItem->mpFile)
        mpRenderItem->mpFile = file;
}

KyvCharacterAnimationInst::~KyvCharacterAnimationInst()
{
    // The children go first, because their instances refer to characters of this file, whose
    // references the next call drops. mpFile is a member and is destroyed only after this body, so
    // the file is still there for all three calls.
    mDisplayList.clear(false);
    KyvCharacterAnimationRefs(mpFile.get(), false);
    ResetInitIndicators(mpFile.get());
}

s32 KyvCharacterAnimationInst::GetMovieVersion() const
{
    return mpFile ? KyvMovieVersionOf(mpFile->Data()) : 6;
}
