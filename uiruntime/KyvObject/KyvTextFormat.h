// Text formats: the record a text field keeps (attributes that are "unset"
// leave the field's own), and the script TextFormat object that carries one.
//
// A record's style word holds bold 0x1, italic 0x10 and underline 0x100,
// each with its "given" bit (0x10000, 0x100000, 0x1000000); the value 2 alone
// means no style was given.
#pragma once

#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/String/JxStringC.h"

enum KyvStringAlignment : s32
{
    KyvStringAlignment_Left = 0,
    KyvStringAlignment_Right = 1,
    KyvStringAlignment_Center = 2,
    KyvStringAlignment_None = 3,
    KyvStringAlignment_Justify = 4,
};

struct TextFormat
{
    static constexpr u32 kBold = 0x1, kItalic = 0x10, kUnderline = 0x100;
    static constexpr u32 kBoldGiven = 0x10000, kItalicGiven = 0x100000, kUnderlineGiven = 0x1000000;
    static constexpr u32 kNoStyle = 2;

    JxStringC pFontName;
    float fSize = -1.0f;
    s32 nColor = -1;
    s32 eAlignment = KyvStringAlignment_None;
    u32 nFontStyle = kNoStyle;
    s32 nIndent = -1;
    s32 nLeftMargin = -1;
    s32 nRightMargin = -1;

    // Copies every attribute of source that is not unset.
    void copyTextFormatObj(const TextFormat& source);
};

// "left" or "true" left, "center" centre, "right" right, "false" or "none"
// none (without regard to case); any other text answers otherwise.
s32 KyvAlignmentFromText(const JxStringC& text, s32 otherwise);

class KyvTextFormat final : public KyvObject
{
public:
    KyvTextFormat();
    // From the 13 script arguments (font, size, colour, bold, italic,
    // underline, url, target, alignment, left margin, right margin, indent,
    // leading), each null when not given; url, target and leading are not
    // kept.
    static KyvTextFormat* Create(KyvValue* const (&args)[13]);
    static KyvTextFormat* Create(const TextFormat& format);
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    int objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue) override;
    static void CleanNativeFunctions() {}

    TextFormat mFormat;
};

// 1 align ... 16 url; 0 for any other name.
int TextFormatMembersIndex(const JxStringC& name);
