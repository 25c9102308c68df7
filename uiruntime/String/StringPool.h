// The runtime's predefined strings and its intern table.
//
// GetString(code) answers a handle to one of 143 predefined texts in static
// blocks (never freed, never edited: an edit of a copy makes a private
// block). GetFromPool shares one script string value per distinct text among
// movie constants; the value's collector root count is its use count, and 63
// means permanent. spFirstFree is the free list of recycled string values.
#pragma once

#include "uiruntime/String/JxStringC.h"

class KyvString;

enum StringCode : u32
{
#define KYV_STRING_CODE(e, text) e,
#include "uiruntime/String/StringCodes.inc"
#undef KYV_STRING_CODE
    SC_LAST
};
static_assert(SC_LAST == 143);

// The hidden member names the runtime itself keeps on clips (never seen by
// scripts), in static blocks like the predefined strings.
enum HiddenStringCode : u32
{
    HSC_MaskMaster, // "#!MASKMASTER!#": the clip's mask
    HSC_MaskSlave,  // "#!MASKSLAVE!#": the clip a mask masks
    HSC_LAST
};

class StringPool
{
public:
    // False when the bucket array cannot be allocated.
    static bool Initialize(long nSize);
    static const JxStringC& GetString(StringCode code);
    static const JxStringC& GetHidden(HiddenStringCode code);
    // Null when memory ran out.
    static KyvString* GetFromPool(const char* text);
    static void RemoveFromPool(KyvString* value);
    static void Teardown();
    static void ClearTemporaryPool();
    // Values in the intern table (tests).
    static long CountPooled();

    static JxStringC saConstant[SC_LAST];
    static JxStringC saHidden[HSC_LAST];
    static KyvString** spPool;
    static long spPoolSize;
    static KyvString* spFirstFree;
};
