// The UI movie runtime's table of host callbacks.
//
// The host (the game's UI layer) fills every slot it serves before
// KyvAllocatorInitialize; the runtime never reaches the game any other way.
// All runtime memory comes from pfnMemAlloc and must lie in console memory, so
// every runtime object has a 32-bit console address. Handles the host hands
// back (textures, sounds, rendering units, text fields, effects, user data)
// are 32-bit values the runtime stores and passes back unchanged; they are
// never host pointers. Slots marked "not called" are never called.
#pragma once

#include "platform/os/OSTypes.h"

class KyvValue;
class KyvFile;
struct KyvRenderInfo;
struct KyvCXForm;
namespace KyvMath
{
struct Mat44_t;
}

// An opaque 32-bit host handle (0 = none).
using KyvHandle = u32;

enum KyvGetBytesEnum : s32
{
    KyvGetBytesEnum_MovieClip = 0,
    KyvGetBytesEnum_Sound = 1,
    KyvGetBytesEnum_XML = 2,
    KyvGetBytesEnum_LoadVars = 3,
};

// The host's clock as the Date class reads it.
struct KyvSysClock
{
    s32 Second;
    s32 Minute;
    s32 Hour;
    s32 Day;
    s32 Date;
    s32 Month;
    s32 Year;
    s32 Hundredths;
};

// A layout request to pfnAllocateString: the field's box, text and looks;
// the host answers a handle and fills the measured box (x0-y1) and the
// members after nMaxScroll. szString holds nStringLength bytes (any bytes;
// a terminator follows them).
struct KyvAllocateStringParameters
{
    const char* szFontName; // null: no font named
    float x0, y0, x1, y1;
    s32 eAlignment;
    s32 eBoxAlignment; // the auto-size mode, 3 for none
    bool bMultiline;
    bool bWordWrap;
    u32 nColour; // 0xAARRGGBB
    u32 nBackColor;
    u32 nBorderColor;
    bool bBackground;
    bool bBorder;
    float fFontHeight;
    s32 nLineOffset; // the first line shown, from 1
    const char* szString;
    u32 nStringLength;
    u32 eFlags;
    KyvHandle pCurrString;
    u32 nFontStyle;
    s32 nIndent;
    s32 nLeftMargin;
    s32 nRightMargin;
    s32 nMaxScroll;
    float fTextWidth;
    float fTextHeight;
    float fStrLen;
};

struct KyvEffectData
{
    u32 mnBlendMode;
    KyvValue* pFiltersArray;
};

struct KyvUserFunctions
{
    void* (*pfnMemAlloc)(u32 size);                                                    // 0
    void (*pfnMemFree)(void* block);                                                   // 1
    void (*pfnMemFreeSize)(void* block, u32 size);                                     // 2
    void (*pfnAssertFail)(const char*, const char*, u32);                              // 3 not called
    void (*pfnAssertFailMsg)(const char*, const char*, const char*, u32);              // 4 not called
    void (*pfnSetBackgroundColour)(u32 colour);                                        // 5
    void (*pfnDebugPrint)(const char* text);                                           // 6
    void (*pfnDebugAddSavedInput)(const void* record, s32 n);                          // 7 not called
    void (*pfnDebugSetScreenGrabPending)(const char*);                                 // 8 not called
    void (*pfnLoadAnimation)(const char* name, KyvFile* file);                         // 9
    void (*pfnFreeAnimation)(KyvHandle userData);                                      // 10
    void (*pfnFreeConstantTable)(void* data);                                          // 11
    void (*pfnLoadAnimationCompleted)(const char* file, const char* target);           // 12
    void (*pfnCommand)(const char* command, const char* argument);                     // 13
    KyvValue* (*pfnLoadVariables)(const char* url);                                    // 14
    KyvValue* (*pfnLoadVariablesNULL)();                                               // 15
    void (*pfnSetExternVariable)(const char* name, const char* text);                  // 16
    KyvValue* (*pfnGetExternVariable)(const char* name);                               // 17
    void (*pfnSendVariables)(const char*, const char*, const char*, const char*, s32); // 18
    KyvHandle (*pfnAllocateString)(const void* params);                                // 19
    void (*pfnDeallocateString)(KyvHandle handle, u32 n);                              // 20
    void (*pfnDrawString)(KyvHandle handle, const KyvRenderInfo& info);                // 21
    KyvHandle (*pfnLoadSound)(KyvHandle userData, s32 id, const char* exportName);     // 22
    void (*pfnFreeSound)(KyvHandle handle);                                            // 23
    void (*pfnStartSound)(KyvHandle handle, const char* name);                         // 24
    void (*pfnStartSoundStream)(KyvHandle handle, s32 n);                              // 25 not called
    KyvHandle (*pfnLoadTexture)(KyvHandle userData, s32 id);                           // 26
    void (*pfnFreeTexture)(KyvHandle handle);                                          // 27
    void (*pfnBindTexture)(KyvHandle userData, s32 id, KyvHandle texture);             // 28
    KyvHandle (*pfnLoadRenderingUnit)(KyvHandle userData, s32 id);                     // 29
    void (*pfnFreeRenderingUnit)(KyvHandle handle);                                    // 30
    void (*pfnSetVertexMatrix)(const KyvMath::Mat44_t& matrix);                        // 31
    void (*pfnSetColourTransform)(const KyvCXForm& cxform);                            // 32
    void (*pfnDrawRenderingUnit)(KyvHandle handle, const KyvRenderInfo& info);         // 33
    void (*pfnCustomControlRender)(const char*, const char*, KyvHandle, const char*,
                                   const KyvRenderInfo&); // 34
    bool (*pfnCustomControlUpdate)(KyvHandle handle);     // 35
    KyvHandle (*pfnCreateCustomControlZid)(KyvHandle, const char*, KyvValue* clip, const void*,
                                           bool);                                        // 36
    void (*pfnDestroyCustomControlZid)(KyvHandle handle);                                // 37
    void (*pfnCustomControlRenderWithZid)(KyvHandle, const void*, const KyvRenderInfo&); // 38
    void (*pfnOnUnload)(KyvValue* clip);                                                 // 39
    s32 (*pfnPointHitTest)(float x, float y, KyvHandle handle);                          // 40
    void (*pfnGetRealTimeClock)(KyvSysClock* clock, bool local);                         // 41
    s32 (*pfnGetBytesTotal)(const char* name, KyvGetBytesEnum kind);                     // 42
    s32 (*pfnGetBytesLoaded)(const char* name, KyvGetBytesEnum kind);                    // 43
    void (*pfnUninitializedVarAccess)(const char* name);                                 // 44
    float (*pfnGetStageHeight)();                                                        // 45
    float (*pfnGetStageWidth)();                                                         // 46
    void (*pfnCustomSavedInputHandler)(const void*, u32);                                // 47 not called
    void (*pfnPlaySavedInputsDone)(bool, const char*);                                   // 48 not called
    void (*pfnHandleZombieState)(bool, bool, const char*, const char*);                  // 49 not called
    void (*pfnPushRenderFlags)(const char* flags);                                       // 50
    void (*pfnPopRenderFlags)(const char* flags);                                        // 51
    KyvHandle (*pfnSyncOpenFile)(const char*);                                           // 52 not called
    void (*pfnSyncWriteToFile)(KyvHandle, u32, const void*, u32);                        // 53 not called
    void (*pfnSyncCloseFile)(KyvHandle);                                                 // 54 not called
    u32 (*pfnGetCurrentTime)();                                                          // 55 not called
    KyvHandle (*pfnCreateEffect)(const KyvEffectData* effect, KyvValue* clip);           // 56
    void (*pfnDestroyEffect)(KyvHandle);                                                 // 57 not called
    void (*pfnPushEffect)(const KyvRenderInfo&);                                         // 58 not called
    void (*pfnPopEffect)(const KyvRenderInfo&);                                          // 59 not called
};

static_assert(sizeof(KyvUserFunctions) == 60 * sizeof(void (*)()), "the callback table has 60 slots");

// The host's table. All slots are null until the host fills them.
extern KyvUserFunctions gKyvFuncs;
