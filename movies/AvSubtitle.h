// Movie subtitle tables: a tab-separated text whose first line names the
// columns ("FRAME", "STRINGID", "X", "Y", "WIDTH", "HEIGHT", "JUSTIFY_X",
// "JUSTIFY_Y", "SHAPE", "A", "R", "G", "B", in any order) and whose other lines,
// each ended by a line feed, describe one subtitle each. An empty or invalid
// cell keeps the value of the row above (the defaults in the first row); a last
// line without a line feed is not read. Rows must be sorted by frame.
//
// The text is only read, never written. A header cell names the keyword found
// inside that cell; a cell without one leaves its column ignored, as do cells
// beyond the header's columns. No movie of this system is given a table.
#pragma once

#include "platform/os/OSTypes.h"

namespace QVLT
{

struct AV_SUBTITLE
{
    enum JUSTIFY_ENUM : int
    {
        JUST_RIGHT = 0,
        JUST_TOP = 1,
        JUST_CENTER = 2,
        JUST_LEFT = 3,
        JUST_BOTTOM = 4,
    };

    s32 mPosX = 32;
    s32 mPosY = 350;
    u32 mWidth = 600;
    u32 mHeight = 50;
    u32 mStrID = 0xFFFFFFFFu;
    u32 mFrameNumber = 0xFFFFFFFFu;
    JUSTIFY_ENUM mJustifyX = JUST_CENTER;
    JUSTIFY_ENUM mJustifyY = JUST_CENTER;
    u32 mShapeIndex = 0;
    u8 mA = 255;
    u8 mR = 255;
    u8 mG = 255;
    u8 mB = 255;
    void* mTexturePtr = nullptr;
    void* mStringPtr = nullptr;
    void* mWrapStringPtr = nullptr;

    void SetPosX(s32 v) { mPosX = v; }
    void SetPosY(s32 v) { mPosY = v; }
    void SetWidth(u32 v) { mWidth = v; }
    void SetHeight(u32 v) { mHeight = v; }
    void SetStrID(u32 v) { mStrID = v; }
    void SetFrameNumber(u32 v) { mFrameNumber = v; }
    void SetJustifyX(JUSTIFY_ENUM v) { mJustifyX = v; }
    void SetJustifyY(JUSTIFY_ENUM v) { mJustifyY = v; }
    void SetShapeIndex(u32 v) { mShapeIndex = v; }
    void SetA(u8 v) { mA = v; }
    void SetR(u8 v) { mR = v; }
    void SetG(u8 v) { mG = v; }
    void SetB(u8 v) { mB = v; }
};

class AV_SUBTITLE_ARRAY
{
public:
    AV_SUBTITLE_ARRAY() = default;
    ~AV_SUBTITLE_ARRAY();
    AV_SUBTITLE_ARRAY(const AV_SUBTITLE_ARRAY&) = delete;
    AV_SUBTITLE_ARRAY& operator=(const AV_SUBTITLE_ARRAY&) = delete;

    // Parses a table (replacing any earlier one). The entries come from the
    // package's memory functions; without them, or when they fail, the array
    // stays empty.
    void Init(const char* text, u32 length);
    [[nodiscard]] const AV_SUBTITLE* FindSubtitle(u32 frame) const;
    [[nodiscard]] u32 GetCount() const { return mNumberOfSubtitle; }
    [[nodiscard]] const AV_SUBTITLE* Get(u32 index) const
    {
        return index < mNumberOfSubtitle ? &mSubTitle[index] : nullptr;
    }

    // Parser helpers. Each takes the remaining text and its length.
    static u32 SkipWhiteSpace(const char* text, u32 length);
    // A justification word (case ignored; a carriage return ends it), or -1.
    static int FindJust(const char* cell, u32 length);
    static bool ReadNumber(const char* text, u32 length, s32& value);
    // The earliest keyword inside text (after white space): its index, and in
    // `end` the position just past it; -1 when none occurs.
    static int FindFirstCommand(const char* text, u32 length, const char* const* keywords, const u32* lengths,
                                int count, u32& end);

private:
    void Destroy();

    AV_SUBTITLE* mSubTitle = nullptr;
    u32 mNumberOfSubtitle = 0;
};

} // namespace QVLT
