// The text-format record and the script TextFormat object.
#include "uiruntime/KyvObject/KyvTextFormat.h"

#include <iterator>

#include "uiruntime/KyvObject/KyvObjectMethods.h"

namespace
{

// The order must match Member below, because TextFormatMembersIndex answers the position plus one
// and callers switch on that number. "bold" at position 2 gives 3, which is kBold; a name added to
// one list alone would shift the later members onto the wrong cases.
constexpr const char* kMembers[] = {
    "align",   "blockIndent", "bold",        "bullet",   "color",  "font", "indent",    "italic",
    "leading", "leftMargin",  "rightMargin", "tabStops", "target", "size", "underline", "url"};

// Starts at 1 so that 0 can mean no match. kBold, kItalic and kUnderline are member numbers here
// (3, 8 and 15), not the style bits of the same names in TextFormat (0x1, 0x10 and 0x100).
enum Member
{
    kAlign = 1,
    kBlockIndent,
    kBold,
    kBullet,
    kColor,
    kFont,
    kIndent,
    kItalic,
    kLeading,
    kLeftMargin,
    kRightMargin,
    kTabStops,
    kTarget,
    kSize,
    kUnderline,
    kUrl,
};

JxStringC TextOf(const KyvValue* v)
{
    JxStringC s;
    v->toString(s);
    return s;
}

// The style bits of bold, italic or underline.
struct StyleBits
{
    u32 value, given;
};

// Whatever is neither kBold nor kItalic gets the underline bits, so callers must pass one of the
// three style members only.
StyleBits BitsOf(int member)
{
    switch (member)
    {
    case kBold:
        return {TextFormat::kBold, TextFormat::kBoldGiven};
    case kItalic:
        return {TextFormat::kItalic, TextFormat::kItalicGiven};
    default:
        return {TextFormat::kUnderline, TextFormat::kUnderlineGiven};
    }
}

// A constructor argument of 0 or 1 is given; 1 also sets the value.
void StyleFromArgument(u32& style, const KyvValue* v, StyleBits bits)
{
    if (!v || !v->getIsDefined())
        return;
    // Other numbers, such as 2, count as not given. For bold, 1 turns the initial word 0x2 into
    // 0x10003 and 0 turns it into 0x10002, so either one differs from kNoStyle and
    // copyTextFormatObj will pass it on.
    const float f = v->toFloat();
    if (f == 0.0f || f == 1.0f)
        style |= bits.given | (f == 1.0f ? bits.value : 0u);
}

} // namespace

// Unset is judged by comparing each field with the default a fresh TextFormat has, so this test
// and the initialisers in the struct must change together.
void TextFormat::copyTextFormatObj(const TextFormat& source)
{
    if (!source.pFontName.IsEmpty())
        pFontName = source.pFontName;
    if (source.fSize != -1.0f)
        fSize = source.fSize;
    if (source.nColor != -1)
        nColor = source.nColor;
    if (source.eAlignment != KyvStringAlignment_None)
        eAlignment = source.eAlignment;
    // The style word is copied whole, not merged bit by bit. A source of 0x10003 (bold) over a
    // target of 0x100012 (italic) leaves 0x10003, so the italic is lost.
    if (source.nFontStyle != kNoStyle)
        nFontStyle = source.nFontStyle;
    if (source.nIndent != -1)
        nIndent = source.nIndent;
    if (source.nLeftMargin != -1)
        nLeftMargin = source.nLeftMargin;
    if (source.nRightMargin != -1)
        nRightMargin = source.nRightMargin;
}

// The caller decides what unknown text means. Create passes None, which leaves the alignment
// unset, while objectMemberSet passes the current value, so the assignment changes nothing.
// "justify" is unknown text here.
s32 KyvAlignmentFromText(const JxStringC& text, s32 otherwise)
{
    if (text.EqualNoCase("left") || text.EqualNoCase("true"))
        return KyvStringAlignment_Left;
    if (text.EqualNoCase("center"))
        return KyvStringAlignment_Center;
    if (text.EqualNoCase("right"))
        return KyvStringAlignment_Right;
    if (text.EqualNoCase("false") || text.EqualNoCase("none"))
        return KyvStringAlignment_None;
    return otherwise;
}

int TextFormatMembersIndex(const JxStringC& name)
{
    for (int i = 0; i < static_cast<int>(std::size(kMembers)); ++i)
        if (name == kMembers[i])
            return i + 1;
    return 0;
}

KyvTextFormat::KyvTextFormat() : KyvObject(KyvVFT_TextFormat, 8) {}

KyvTextFormat* KyvTextFormat::Create(KyvValue* const (&args)[13])
{
    KyvTextFormat* t = new KyvTextFormat();
    if (!t)
        return nullptr;
    TextFormat& f = t->mFormat;
    if (args[0] && args[0]->getIsDefined())
        f.pFontName = TextOf(args[0]);
    // A null argument keeps the record's default, which is the unset mark, so a later copy leaves
    // the target's own attribute alone.
    if (args[1])
        f.fSize = args[1]->toFloat();
    if (args[2])
        f.nColor = args[2]->toInteger();
    StyleFromArgument(f.nFontStyle, args[3], BitsOf(kBold));
    StyleFromArgument(f.nFontStyle, args[4], BitsOf(kItalic));
    StyleFromArgument(f.nFontStyle, args[5], BitsOf(kUnderline));
    f.eAlignment = args[8] && args[8]->getIsDefined()
                       ? KyvAlignmentFromText(TextOf(args[8]), KyvStringAlignment_None)
                       : KyvStringAlignment_None;
    if (args[9])
        f.nLeftMargin = args[9]->toInteger();
    if (args[10])
        f.nRightMargin = args[10]->toInteger();
    if (args[11])
        f.nIndent = args[11]->toInteger();
    return t;
}

KyvTextFormat* KyvTextFormat::Create(const TextFormat& format)
{
    KyvTextFormat* t = new KyvTextFormat();
    if (t)
        t->mFormat.copyTextFormatObj(format);
    return t;
}

KyvValue* KyvTextFormat::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    const int member = pName ? TextFormatMembersIndex(*pName) : 0;
    const TextFormat& f = mFormat;
    switch (member)
    {
    case kAlign:
        if (f.eAlignment == KyvStringAlignment_Left)
            return KyvString::Create("left");
        if (f.eAlignment == KyvStringAlignment_Right)
            return KyvString::Create("right");
        if (f.eAlignment == KyvStringAlignment_Center)
            return KyvString::Create("center");
        // None ends up here, and so does Justify, which has no text of its own.
        return gpUndefinedValue;
    case kBold:
    case kItalic:
    case kUnderline:
    {
        // The given bit chooses between undefined and a boolean: 0x10002 reads as false for bold,
        // while 0x2 reads as undefined.
        const StyleBits bits = BitsOf(member);
        if (!(f.nFontStyle & bits.given))
            return gpUndefinedValue;
        return KyvBoolean::Create((f.nFontStyle & bits.value) != 0);
    }
    case kColor:
        // Create stores its colour argument unmasked, so the mask is needed here to answer 24
        // bits.
        return f.nColor == -1 ? gpUndefinedValue : KyvNewInt(f.nColor & 0xFFFFFF);
    case kFont:
        if (f.pFontName.IsEmpty())
            return gpUndefinedValue;
        return KyvString::Create(f.pFontName);
    case kSize:
        return f.fSize == -1.0f ? gpUndefinedValue : KyvNewFloat(f.fSize);
    case kIndent:
        return f.nIndent == -1 ? gpUndefinedValue : KyvNewInt(f.nIndent);
    case kLeftMargin:
        return f.nLeftMargin == -1 ? gpUndefinedValue : KyvNewInt(f.nLeftMargin);
    case kRightMargin:
        return f.nRightMargin == -1 ? gpUndefinedValue : KyvNewInt(f.nRightMargin);
    // Names outside the list arrive here, as do listed ones without a field in the record, such as
    // "leading" and "url".
    default:
        return KyvObject::objectMemberLookup(pThis, pName);
    }
}

int KyvTextFormat::objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue)
{
    const int member = pName ? TextFormatMembersIndex(*pName) : 0;
    if (!member || !pValue)
        return KyvObject::objectMemberSet(pThis, pName, pValue);
    TextFormat& f = mFormat;
    switch (member)
    {
    case kAlign:
        f.eAlignment = KyvAlignmentFromText(TextOf(pValue), f.eAlignment);
        break;
    case kBold:
    case kItalic:
    case kUnderline:
    {
        const StyleBits bits = BitsOf(member);
        // The value is judged by its text, not by its type or truth. Setting bold to true and then
        // false takes the word from 0x2 to 0x10003 to 0x10002, so it then reads as false, not
        // undefined.
        const JxStringC text = TextOf(pValue);
        if (text == "true")
            f.nFontStyle |= bits.given | bits.value;
        else if (text == "false")
            f.nFontStyle = (f.nFontStyle | bits.given) & ~bits.value;
        else if (member != kBold)
            f.nFontStyle &= ~bits.value; // quirk: italic and underline clear without being given
        break;
    }
    case kColor:
        // The mask means a script cannot store the unset mark: assigning -1 gives 0xFFFFFF, which
        // is white.
        f.nColor = pValue->toInteger() & 0xFFFFFF;
        break;
    case kFont:
        f.pFontName = TextOf(pValue);
        break;
    case kSize:
        f.fSize = pValue->toFloat();
        break;
    case kIndent:
        f.nIndent = pValue->toInteger();
        break;
    case kLeftMargin:
        f.nLeftMargin = pValue->toInteger();
        break;
    case kRightMargin:
        f.nRightMargin = pValue->toInteger();
        break;
    default:
        break; // blockIndent, bullet, leading, tabStops, target, url: dropped
    }
    // Dropped names also answer 1 without reaching the base object, so no ordinary member is
    // created for them.
    return 1;
}
