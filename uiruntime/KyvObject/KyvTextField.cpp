// Text-field members, the layout request and the text-format methods.
#include "uiruntime/KyvObject/KyvTextField.h"

#include <iterator>
#include <new>

#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvObject/KyvObjectMethods.h"
#include "uiruntime/KyvObject/KyvTextFormat.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Render/KyvRenderItem.h"

namespace
{

// The order must be that of enum Member, because TextMembersIndex answers the position plus one:
// "autoSize" at 0 gives kAutoSize (1) and "mouseWheelEnabled" at 20 gives kMouseWheelEnabled (21).
// A name added in one place only would shift the members after it.
constexpr const char* kMembers[] = {
    "autoSize",  "background", "backgroundColor", "border",   "borderColor", "hscroll",   "length",
    "maxChars",  "maxscroll",  "multiline",       "scroll",   "text",        "textColor", "textHeight",
    "textWidth", "type",       "variable",        "wordWrap", "_height",     "_width",    "mouseWheelEnabled",
};

// Starts at 1 because 0 is the answer for a name that is no text member.
enum Member
{
    kAutoSize = 1,
    kBackground,
    kBackgroundColor,
    kBorder,
    kBorderColor,
    kHScroll,
    kLength,
    kMaxChars,
    kMaxScroll,
    kMultiline,
    kScroll,
    kText,
    kTextColor,
    kTextHeight,
    kTextWidth,
    kType,
    kVariable,
    kWordWrap,
    kHeight,
    kWidth,
    kMouseWheelEnabled,
};

KyvCharacterTextInst* TextInst(const KyvCIH* clip)
{
    KyvCharacterInst* inst = clip ? clip->GetCharacterInst() : nullptr;
    return inst && inst->IsText() ? static_cast<KyvCharacterTextInst*>(inst) : nullptr;
}

KyvRenderItemDynamicText* TextItem(const KyvCIH* clip)
{
    KyvCharacterTextInst* inst = TextInst(clip);
    return inst ? inst->Text() : nullptr;
}

// Marks the layout out of date and adds the reasons to those already waiting. They pile up until
// EnsureStringAllocated passes them to the host as eFlags and resets the field to kCurrent.
void Change(KyvRenderItemDynamicText* t, u32 flags)
{
    t->meFlags = (t->meFlags & ~KyvTextFlags::kCurrent) | flags;
}

bool AutoSizes(const KyvRenderItemDynamicText* t)
{
    return t->meBoxAlignment != KyvStringAlignment_None;
}

// The font character's name, when the character's font id names a font of
// its movie (null otherwise; a negated id names none).
const char* FontNameOf(const KyvRenderItemDynamicText* t)
{
    const s32 id = t->mpCharacter.S(KyvLayout::kTextFontId);
    if (id < 0)
        return nullptr;
    const KyvCharacter font = t->mpCharacter.Sibling(id);
    // The id is only a number in the movie's data, so the type is checked before the character is
    // read as a font.
    if (!font.IsValid() || font.GetType() != KyvCharacterType_Font)
        return nullptr;
    return font.Text(KyvLayout::kFontName);
}

// A field has no format until one is first needed; the get methods create it too. Answers null
// when there is no memory, and the callers test for that.
TextFormat* EnsureFormat(KyvRenderItemDynamicText* t)
{
    if (!t->mpTextFormat)
    {
        // KyvNonGCAlloc gives raw memory, so the object is built in place.
        void* p = KyvNonGCAlloc(sizeof(TextFormat));
        if (p)
            t->mpTextFormat = new (p) TextFormat();
    }
    return t->mpTextFormat;
}

JxStringC TextOf(const KyvValue* v)
{
    JxStringC s;
    v->toString(s);
    return s;
}

// Brings the metrics up to date only for a field flagged kNew. Another field answers the numbers
// of its last layout, even when later changes are still waiting.
void LayoutIfNew(KyvCIH* clip, const KyvRenderItemDynamicText* t)
{
    if (t->meFlags & KyvTextFlags::kNew)
        EnsureStringAllocated(clip);
}

// The three text-format methods --------------------------------------------

KyvCIH* FieldOf(KyvValue* pThis)
{
    // The methods below use TextItem(clip) without a null test, which holds only because this
    // function has already found the text item.
    if (!pThis || pThis->GetKind() != KyvVFT_CharacterInstHandle || !pThis->getIsDefined())
        return nullptr;
    KyvCIH* clip = static_cast<KyvCIH*>(pThis);
    return TextItem(clip) ? clip : nullptr;
}

// Merges the given format into the field's own and copies size and alignment to the render item,
// which is where the layout request reads them. Attributes with their "not given" value (-1, or no
// alignment) leave the render item alone.
KyvValue* SetTextFormat(KyvValue* pThis, int nParams)
{
    KyvCIH* clip = FieldOf(pThis);
    if (!clip || nParams < 1 || nParams >= 4)
        return gpUndefinedValue;
    KyvValue* a = KyvArg(0);
    if (a->GetKind() != KyvVFT_TextFormat || !a->getIsDefined())
        return gpUndefinedValue;
    TextFormat& given = static_cast<KyvTextFormat*>(a)->mFormat;
    KyvRenderItemDynamicText* t = TextItem(clip);
    // Read before the copy below, which may overwrite the style of the same format object.
    const u32 oldStyle = t->mpTextFormat ? t->mpTextFormat->nFontStyle : TextFormat::kNoStyle;
    TextFormat* f = EnsureFormat(t);
    if (!f)
        return gpUndefinedValue;
    f->copyTextFormatObj(given);
    // quirk: style bits are only ever added here, never cleared
    f->nFontStyle = oldStyle | given.nFontStyle;
    if (!given.pFontName.IsEmpty())
        f->pFontName = given.pFontName;
    if (given.nColor != -1)
        Change(t, 0x10400);
    if (given.fSize != -1.0f)
    {
        // quirk: the raised size is written back into the argument too
        if (given.fSize <= 0.0f)
            given.fSize = 1.0f;
        t->mfFontSize = given.fSize;
        Change(t, 0x10004);
    }
    if (given.eAlignment != KyvStringAlignment_None)
    {
        t->meAlignment = static_cast<s8>(given.eAlignment);
        Change(t, 0x20004);
    }
    if (given.nColor != -1)
        Change(t, 0x400);
    // quirk: the shared character loses its font for every field that shows it
    const s32 id = t->mpCharacter.S(KyvLayout::kTextFontId);
    // A negative id makes FontNameOf answer null, so the font name can then come only from the
    // format. Only positive ids are turned (7 becomes -7), so a second call does not turn the id
    // back.
    if (id > 0)
        t->mpCharacter.SetW(KyvLayout::kTextFontId, static_cast<u32>(-id));
    return gpUndefinedValue;
}

// Builds a filled-in format in three layers: defaults, then the field's format, then what the
// render item really uses. The result is a new object, so a script can change it without changing
// the field.
KyvValue* GetTextFormat(KyvValue* pThis, int nParams)
{
    KyvCIH* clip = FieldOf(pThis);
    if (!clip || nParams > 2)
        return gpUndefinedValue;
    KyvRenderItemDynamicText* t = TextItem(clip);
    const TextFormat* f = EnsureFormat(t);
    KyvTextFormat* r = f ? KyvTextFormat::Create(TextFormat{}) : nullptr;
    if (!r)
        return nullptr;
    TextFormat& out = r->mFormat;
    // Set before the copy, so that whatever the copy leaves alone has a usable value instead of a
    // "not given" mark.
    out.fSize = 0.0f;
    out.eAlignment = KyvStringAlignment_Left;
    out.nFontStyle = TextFormat::kNoStyle | TextFormat::kBoldGiven | TextFormat::kItalicGiven |
                     TextFormat::kUnderlineGiven;
    out.nIndent = out.nLeftMargin = out.nRightMargin = 0;
    out.copyTextFormatObj(*f);
    // Added again because the copy may have replaced the style set above.
    out.nFontStyle |= TextFormat::kBoldGiven | TextFormat::kItalicGiven | TextFormat::kUnderlineGiven;
    // Without a colour of its own the format reports the field's, less the alpha byte: 0xFF336699
    // answers 0x336699.
    if (out.nColor == -1)
        out.nColor = static_cast<s32>(t->mnColour & 0xFFFFFFu);
    if (const char* font = FontNameOf(t))
        out.pFontName = font;
    // Alignment and size come last, so the render item's values win over those in the format.
    out.eAlignment = t->meAlignment;
    out.fSize = t->mfFontSize;
    return r;
}

// Unlike GetTextFormat it starts from a plain copy of the field's format, so indent, margins and
// style that were not given stay that way in the answer.
KyvValue* GetNewTextFormat(KyvValue* pThis, int nParams)
{
    KyvCIH* clip = FieldOf(pThis);
    if (!clip || nParams != 0)
        return gpUndefinedValue;
    KyvRenderItemDynamicText* t = TextItem(clip);
    const TextFormat* f = EnsureFormat(t);
    KyvTextFormat* r = f ? KyvTextFormat::Create(*f) : nullptr;
    if (!r)
        return nullptr;
    if (r->mFormat.nColor == -1)
        r->mFormat.nColor = static_cast<s32>(t->mnColour & 0xFFFFFFu);
    const char* font = FontNameOf(t);
    r->mFormat.pFontName = font ? font : "";
    r->mFormat.eAlignment = t->meAlignment;
    r->mFormat.fSize = t->mfFontSize;
    return r;
}

constexpr KyvMethodRow kMethods[] = {
    {"setTextFormat", SetTextFormat},
    {"getTextFormat", GetTextFormat},
    {"getNewTextFormat", GetNewTextFormat},
};
KyvNativeFunction* sSlots[std::size(kMethods)] = {};

} // namespace

// The slots are local to this file, so this is how code elsewhere gives the shared methods back.
void KyvCleanTextFieldNativeFunctions()
{
    KyvReleaseSharedMethods(sSlots, static_cast<int>(std::size(sSlots)));
}

// Compares with case, so "textcolor" is not a member and answers 0.
int TextMembersIndex(const JxStringC& name)
{
    for (int i = 0; i < static_cast<int>(std::size(kMembers)); ++i)
        if (name == kMembers[i])
            return i + 1;
    return 0;
}

float KyvTextBoxEdge(const KyvCIH* clip, bool bTop)
{
    const KyvRenderItemDynamicText* t = TextItem(clip);
    if (!t)
        return 0.0f;
    return bTop ? t->mrBounds.fTop : t->mrBounds.fLeft;
}

// Brings the field's laid-out string up to date: refresh the text, stop if nothing changed, settle
// an empty text here, otherwise ask the host and take over its box, scroll limit and text sizes.
// Leaving before meFlags becomes kCurrent means the next call tries again.
void EnsureStringAllocated(KyvCIH* clip)
{
    KyvCharacterTextInst* inst = TextInst(clip);
    KyvRenderItemDynamicText* t = inst ? inst->Text() : nullptr;
    if (!t)
        return;
    // Has to come before the kCurrent test, since refreshing the text may put the layout out of
    // date.
    inst->UpdateText(clip);
    if (t->meFlags & KyvTextFlags::kCurrent)
        return;
    // The old handle is dropped first, so an empty text or a failed request leaves the field
    // without one instead of showing the old string.
    t->SetZID(0);
    KyvRect& box = t->mrBounds;
    if (t->mTextValue.IsEmpty())
    {
        // An empty autosized box shrinks to the 4 units that _width and _height also add around
        // the text: with fLeft 10, fRight becomes 14. Word wrap keeps the width and shrinks only
        // the height.
        if (AutoSizes(t))
        {
            if (!t->mbWordWrap)
                box.fRight = box.fLeft + 4.0f;
            box.fBottom = box.fTop + 4.0f;
        }
        inst->mfTextWidth = inst->mfTextHeight = inst->mfLength = 0.0f;
        // Scroll positions count from 1, so 1 is the limit even without text.
        inst->mnMaxScroll = 1;
        t->meFlags = KyvTextFlags::kCurrent;
        return;
    }
    if (!gKyvFuncs.pfnAllocateString)
        return;
    const TextFormat* f = t->mpTextFormat;
    // Carries the request and the answer: the host writes the new box, the scroll limit and the
    // text sizes into the same structure, which is read back after the call.
    KyvAllocateStringParameters p{};
    // A name set through the format wins over the movie's font; the result is null when neither
    // exists.
    const char* font = f && !f->pFontName.IsEmpty() ? f->pFontName.c_str() : FontNameOf(t);
    p.szFontName = font;
    p.x0 = box.fLeft;
    p.y0 = box.fTop;
    p.x1 = box.fRight;
    p.y1 = box.fBottom;
    p.eAlignment = t->meAlignment;
    p.eBoxAlignment = t->meBoxAlignment;
    p.bMultiline = t->mbMultiline;
    p.bWordWrap = t->mbWordWrap;
    // A colour in the format wins and is made opaque (0x336699 becomes 0xFF336699); otherwise the
    // field's own colour goes out as it is.
    p.nColour = f && f->nColor != -1 ? (static_cast<u32>(f->nColor) & 0xFFFFFFu) | 0xFF000000u : t->mnColour;
    p.nBackColor = t->mnBackColor;
    p.nBorderColor = t->mnBorderColor;
    p.bBackground = t->mbBackground;
    p.bBorder = t->mbBorder;
    p.fFontHeight = t->mfFontSize;
    p.nLineOffset = t->mnScroll;
    // Points into the field's own string, which therefore must not change before the host call
    // returns.
    p.szString = t->mTextValue.c_str();
    p.nStringLength = t->mTextValue.GetLength();
    // Tells the host what changed since the last layout, so it has to be read before the flags are
    // reset at the end.
    p.eFlags = t->meFlags;
    p.pCurrString = 0;
    // kNoStyle marks a style that was not given and is sent as 0.
    p.nFontStyle = f && f->nFontStyle != TextFormat::kNoStyle ? f->nFontStyle : 0;
    p.nIndent = f ? f->nIndent : 0;
    p.nLeftMargin = f ? f->nLeftMargin : -1;
    p.nRightMargin = f ? f->nRightMargin : -1;
    if (!f)
        p.nIndent = 0;
    // Taken now because the box is overwritten below, and the shift needs both widths.
    const float oldWidth = box.fRight - box.fLeft;
    const KyvHandle handle = gKyvFuncs.pfnAllocateString(&p);
    if (!handle)
        return; // no memory in the host: still out of date, asked again next time
    t->SetZID(handle);
    const float newWidth = p.x1 - p.x0;
    // Moves the clip so that a centred box keeps its middle and a right-aligned one its right
    // edge. When the width goes from 100 to 60, the centre shift is -20 and x grows by 20; for
    // right alignment the shift is -40 and x grows by 40.
    if (t->meBoxAlignment == KyvStringAlignment_Center || t->meBoxAlignment == KyvStringAlignment_Right)
    {
        const float shift = t->meBoxAlignment == KyvStringAlignment_Center ? (newWidth - oldWidth) / 2.0f
                                                                           : newWidth - oldWidth;
        clip->SetProceduralProperty(KyvCIH::kPropX, clip->GetProceduralProperty(KyvCIH::kPropX) - shift,
                                    true);
    }
    box.fLeft = p.x0;
    box.fTop = p.y0;
    box.fRight = p.x1;
    box.fBottom = p.y1;
    inst->mnMaxScroll = p.nMaxScroll < 1 ? 1 : p.nMaxScroll;
    // A shorter text can leave the scroll past the end: at 5 with a new limit of 3 it becomes 3.
    if (t->mnScroll > inst->mnMaxScroll)
        t->mnScroll = static_cast<s32>(inst->mnMaxScroll);
    inst->mfTextWidth = p.fTextWidth;
    inst->mfTextHeight = p.fTextHeight;
    inst->mfLength = p.fStrLen;
    // Last step, once all results are stored; it also drops the waiting reasons.
    t->meFlags = KyvTextFlags::kCurrent;
}

// Null tells the caller that the name is no readable text member, while undefined means a known
// member without a value. Methods are looked up before members.
KyvValue* KyvTextMemberLookup(KyvCIH* clip, const JxStringC& name)
{
    KyvCharacterTextInst* inst = TextInst(clip);
    KyvRenderItemDynamicText* t = inst ? inst->Text() : nullptr;
    if (!t)
        return nullptr;
    if (KyvNativeFunction* fn = KyvRowMethod(kMethods, sSlots, KyvFindMethod(kMethods, name, false)))
        return fn;
    switch (TextMembersIndex(name))
    {
    case kAutoSize:
        switch (t->meBoxAlignment)
        {
        case KyvStringAlignment_Left:
            return KyvString::Create("left");
        case KyvStringAlignment_Right:
            return KyvString::Create("right");
        case KyvStringAlignment_Center:
            return KyvString::Create("center");
        default:
            return KyvString::Create("none");
        }
    case kBackground:
        return KyvBoolean::Create(t->mbBackground);
    case kBorder:
        return KyvBoolean::Create(t->mbBorder);
    case kMultiline:
        return KyvBoolean::Create(t->mbMultiline);
    case kWordWrap:
        return KyvBoolean::Create(t->mbWordWrap);
    case kMouseWheelEnabled:
        return KyvBoolean::Create(t->mbMouseWheelEnabled);
    case kBackgroundColor:
        return KyvNewInt(static_cast<s32>(t->mnBackColor & 0xFFFFFFu));
    case kBorderColor:
        return KyvNewInt(static_cast<s32>(t->mnBorderColor & 0xFFFFFFu));
    case kTextColor:
        return KyvNewInt(static_cast<s32>(t->mnColour & 0xFFFFFFu));
    case kLength:
        // The text is refreshed first, so that the length belongs to the current string.
        inst->UpdateText(clip);
        return KyvNewInt(static_cast<s32>(t->mTextValue.GetLength()));
    case kMaxChars:
        return gpUndefinedValue;
    case kMaxScroll:
        LayoutIfNew(clip, t);
        return KyvNewInt(static_cast<s32>(inst->mnMaxScroll));
    case kScroll:
        LayoutIfNew(clip, t);
        return KyvNewInt(t->mnScroll);
    case kText:
        inst->UpdateText(clip);
        return KyvString::Create(t->mTextValue);
    case kTextHeight:
    case kTextWidth:
        inst->UpdateText(clip);
        // An empty text has no size, so the answer needs no layout.
        if (t->mTextValue.IsEmpty())
            return KyvNewFloat(0.0f);
        LayoutIfNew(clip, t);
        return KyvNewFloat(TextMembersIndex(name) == kTextWidth ? inst->mfTextWidth : inst->mfTextHeight);
    case kType:
        return KyvString::Create("dynamic");
    case kVariable:
        if (t->mVarValue.IsEmpty())
            return gpUndefinedValue;
        return KyvString::Create(t->mVarValue);
    case kHeight:
    case kWidth:
    {
        LayoutIfNew(clip, t);
        const bool width = TextMembersIndex(name) == kWidth;
        // An autosized box without word wrap follows its text, so the size is the text's plus 4: a
        // text 56 wide answers 60. Other fields answer the size of the clip.
        if (AutoSizes(t) && !t->mbWordWrap)
            return KyvNewFloat((width ? inst->mfTextWidth : inst->mfTextHeight) + 4.0f);
        return KyvNewFloat(clip->GetProceduralProperty(width ? KyvCIH::kPropWidth : KyvCIH::kPropHeight));
    }
    default:
        return nullptr;
    }
}

// A false answer does not mean that nothing happened: scroll and mouseWheelEnabled change the
// field and still answer false, as does a name that is not handled here.
bool KyvTextMemberSet(KyvCIH* clip, const JxStringC& name, KyvValue* value)
{
    KyvCharacterTextInst* inst = TextInst(clip);
    KyvRenderItemDynamicText* t = inst ? inst->Text() : nullptr;
    if (!t || !value)
        return false;
    switch (TextMembersIndex(name))
    {
    case kAutoSize:
    {
        // The old alignment is handed to the text conversion and also picks the reason flag, 0x8
        // when the field did not autosize before and 0x10 when it did. kNew makes the next read of
        // a size lay the field out first.
        const s32 before = t->meBoxAlignment;
        JxStringC text = TextOf(value);
        t->meBoxAlignment = static_cast<s8>(KyvAlignmentFromText(text, before));
        Change(t, (before == KyvStringAlignment_None ? 0x8u : 0x10u) | KyvTextFlags::kNew);
        return true;
    }
    case kBackground:
        t->mbBackground = value->toBool();
        Change(t, 0x20);
        return true;
    case kBorder:
        t->mbBorder = value->toBool();
        Change(t, 0x80);
        return true;
    case kBackgroundColor:
        // Stored with whatever is in the top byte; the lookup masks it to 24 bits.
        t->mnBackColor = static_cast<u32>(value->toInteger());
        Change(t, 0x40);
        return true;
    case kBorderColor:
        t->mnBorderColor = static_cast<u32>(value->toInteger());
        Change(t, 0x100);
        return true;
    // These are accepted and dropped, so a script's assignment has no effect on the field.
    case kHScroll:
    case kMaxChars:
    case kType:
        return true;
    case kMultiline:
        t->mbMultiline = value->toBool();
        return false;
    case kScroll:
    {
        const s32 n = value->toInteger();
        // The limit used below comes from the layout, so a new field is laid out first. With a
        // limit of 4, a request for 9 gives 4 and one for 0 gives 1.
        LayoutIfNew(clip, t);
        s32 scroll = n > inst->mnMaxScroll ? static_cast<s32>(inst->mnMaxScroll) : n;
        if (scroll < 1)
            scroll = 1;
        // Scrolling to the current line leaves the layout valid.
        if (scroll != t->mnScroll)
        {
            t->mnScroll = scroll;
            Change(t, 0x204);
        }
        return false;
    }
    case kText:
    {
        const JxStringC text = TextOf(value);
        // An equal text costs no new layout and no write to the variable. It also ends the round
        // trip if setVariable below leads back here with the same text, which is why mTextValue is
        // stored before that call.
        if (text == t->mTextValue)
            return true;
        t->mTextValue = text;
        Change(t, 0x204);
        // Keeps the variable bound to the field in step with its text. A name that starts with '$'
        // is not written, and neither is a variable whose owner clip is not found.
        if (!t->mVarValue.IsEmpty() && t->mVarValue.c_str()[0] != '$')
            if (KyvString* s = KyvString::Create(text))
                if (KyvCIH* owner = KyvTextOwner(clip))
                    setVariable(owner, nullptr, &t->mVarValue, s, 1, 1, 0);
        return true;
    }
    case kTextColor:
        t->mnColour = static_cast<u32>(value->toInteger()) | 0xFF000000u;
        // The layout prefers the format's colour to mnColour, so without this a colour set earlier
        // through a format would win over the new one.
        if (t->mpTextFormat)
            t->mpTextFormat->nColor = static_cast<s32>(t->mnColour & 0xFFFFFFu);
        Change(t, 0x400);
        return true;
    case kVariable:
    {
        const JxStringC variable = TextOf(value);
        if (variable == t->mVarValue)
            return true;
        t->mVarValue = variable;
        // Runs after the new name is stored, so it works with the new variable and not the old
        // one.
        inst->SetText(clip);
        Change(t, 0x204);
        return true;
    }
    case kWordWrap:
        t->mbWordWrap = value->toBool();
        Change(t, 0x1004);
        return true;
    case kHeight:
    case kWidth:
    {
        if (!value->getIsDefined())
            return false;
        const float v = value->toFloat();
        // Negative sizes are ignored, and so is NaN, the one value that differs from itself.
        if (v < 0.0f || !(v == v))
            return true;
        if (TextMembersIndex(name) == kWidth)
        {
            // Only the right edge moves (fLeft 10 and a width of 50 give fRight 60), and for a
            // height only the bottom, so the top left corner stays in place.
            t->mrBounds.fRight = t->mrBounds.fLeft + v;
            Change(t, 0x4004);
        }
        else
        {
            t->mrBounds.fBottom = t->mrBounds.fTop + v;
            Change(t, 0x2004);
        }
        return true;
    }
    case kMouseWheelEnabled:
        t->mbMouseWheelEnabled = value->toBool();
        if (t->mbMouseWheelEnabled && gpKyvAnimationTarget &&
            !gpKyvAnimationTarget->mMouseListenerSet.has(clip))
        {
            // The clip goes into both the listener set and the input set, each tested first so
            // that it is not added twice.
            gpKyvAnimationTarget->mMouseListenerSet.add(clip);
            if (!gpKyvAnimationTarget->mInputSet.has(clip))
                gpKyvAnimationTarget->mInputSet.add(clip);
        }
        return false;
    default:
        return false;
    }
}
