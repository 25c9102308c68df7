// The console's avatar library and its archive reader, as a host stand-in.
//
// The console database holds up to 100 slots; on this host its avatars come
// from the host setting TENURA_AVATARS, a comma-separated list of names read
// when the library starts (PFLInitRes): at most 40, in slots 0, 1, ..., each
// name cut to kPFLNameLength characters. An empty name or one with a
// character outside printable ASCII is left out, and names past the fortieth
// are dropped, each with one line on the console's debug output; the rest are
// used. Unset or empty, the database is empty. An avatar's creation id is its
// slot followed by seven bytes of a hash of its name.
//
// The resource archive is kept by its size alone and never parsed: the
// archive file the library asks for is the whole copy. Models are ready once
// PFLInitCharModel has built them; setting matrices and drawing only count the
// calls (nothing is drawn). Test knobs make PFLInitRes fail and set what
// PFLWaitAsync answers (7: the middle database failed). Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

enum PFLResult : s32
{
    PFL_RESULT_SUCCESS = 0,
    PFL_RESULT_FAILED = 1,
    PFL_RESULT_BROKEN = 7, // what PFLWaitAsync answers for a failed middle database
};

enum PFLDataSource : u32
{
    PFL_DATASOURCE_OFFICIAL = 0,
    PFL_DATASOURCE_MIDDLEDB = 7,
};

inline constexpr u32 kPFLOfficialSlots = 100;
inline constexpr u32 kPFLMaxHostAvatars = 40;
inline constexpr u32 kPFLNameLength = 10;
inline constexpr u32 kPFLWorkSize = 0x8000;
inline constexpr u32 kPFLModelBufferSize = 0x1000;
inline constexpr u32 kPFLMiddleDBEntrySize = 0x100;

struct PFLCreateID
{
    u8 data[8] = {};
};

struct PFLAdditionalInfo
{
    char16_t name[kPFLNameLength + 1] = {};
    PFLCreateID createID;
};

struct PFLMiddleDB
{
    u32 type = 0;
    u16 count = 0;
    void* buffer = nullptr;
    bool updated = false;
};

struct PFLCharModel
{
    bool ready = false;
    PFLDataSource source = PFL_DATASOURCE_OFFICIAL;
    u16 index = 0;
    f32 mtx[3][4] = {};
};

struct PFLDrawSetting
{
    bool lightEnable = false;
    u32 lightMask = 0;
    u32 diffuseFunction = 0;
    u32 attenuationFunction = 0;
    u8 ambient[4] = {};
    bool zCompareBeforeTexturing = false;
};

struct ARCHandle
{
    void* start = nullptr;
    u32 length = 0;
};

struct ARCFileInfo
{
    void* start = nullptr;
    u32 length = 0;
};

[[nodiscard]] u32 PFLGetWorkSize(bool expanded);
PFLResult PFLInitRes(void* work, void* resource, u32 length, bool expanded);
[[nodiscard]] const char* PFLGetArcFilePath();
// Opens the archive copy of `size` bytes; false for none or size 0.
bool ARCInitHandle(void* archive, u32 size, ARCHandle* handle);
bool ARCOpen(ARCHandle* handle, const char* path, ARCFileInfo* file);
void PFLSetCoordinate(u32 horizontal, u32 vertical);
[[nodiscard]] u32 PFLGetMiddleDBBufferSize(u16 entries);
void PFLInitMiddleDB(PFLMiddleDB* db, u32 type, void* buffer, u16 entries);
PFLResult PFLUpdateMiddleDBAsync(PFLMiddleDB* db);
[[nodiscard]] s32 PFLWaitAsync();
[[nodiscard]] bool PFLIsAvailableOfficialData(u16 slot);
[[nodiscard]] u32 PFLGetAvailableOfficialDataNum();
// The name and creation id of a console slot or a middle-database entry.
bool PFLGetAdditionalInfo(PFLAdditionalInfo* info, PFLDataSource source, u16 index, const PFLMiddleDB* db);
// The console slot holding the creation id; false when none does.
bool PFLSearchOfficialData(const PFLCreateID* id, u16* slot);
[[nodiscard]] u32 PFLGetModelBufferSize(u32 resolution, u32 expressionFlags);
PFLResult PFLInitCharModel(PFLCharModel* model, PFLDataSource source, u16 index, const PFLMiddleDB* db,
                           void* buffer, u32 resolution, u32 expressionFlags);
void PFLSetMtx(PFLCharModel* model, const f32 (*mtx)[4]);
void PFLLoadDrawSetting(const PFLDrawSetting* setting);
void PFLDrawOpa(const PFLCharModel* model);
void PFLDrawXlu(const PFLCharModel* model);
void PFLExit();

// Reads TENURA_AVATARS as the library's start would, with its lines for bad
// names, whether or not the library is ever started (the program calls it at
// start-up); a later start reading the same text says nothing again.
void PFLCheckHostSetting();

// ---- host test support
struct PFLTestCounts
{
    u32 initRes = 0;
    u32 initCharModel = 0;
    u32 setMtx = 0;
    u32 loadDrawSetting = 0;
    u32 drawOpa = 0;
    u32 drawXlu = 0;
    u32 exit = 0;
};
// Back to the first state: no knobs, nothing counted, the database read again
// from the host setting at the next start.
void PFLTestReset();
void PFLTestFailInitRes(bool fail);
void PFLTestSetWaitResult(s32 result);
// Starts the next PFLInitRes from this list instead of the host setting (null:
// the host setting again).
void PFLTestSetAvatars(const char* list);
// Stores one more avatar at a console slot (0-99) at the next start, after the
// list's.
void PFLTestPlaceAvatar(u16 slot, const char* name);
[[nodiscard]] const PFLTestCounts& PFLTestGetCounts();
