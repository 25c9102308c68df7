// The UI movies' rendering units: for each movie a unit set, the pre-tessellated
// geometry of its shapes, one unit per shape character.
//
// A unit set is a sequence of unit records {index u32, size u32 counted from
// the record start, fill records}, a record of size 8 an empty unit. A fill
// record (big-endian) is {size u32 (header and stream), 4 unread bytes, red,
// green, blue, alpha u8, mapping a, b, tu, c, d, tv f32, texture id u32 (0:
// untextured), material id u32 (0 in the data), vertex stream of s16 words}.
// The stream is primitives, each a count word n: 0 (or the record's end) ends
// it; n > 0 gives coordinates in 1/32 stage unit, n < 0 in 1/16; |n| = 2 is a
// rectangle x0, y0, x1, y1, any other |n| a strip of |n| vertices x, y.
//
// A set is checked whole when registered and refused whole (its status, one
// "ui" trace line) for a record past its parent, a fill under 44 bytes, an odd
// stream length, counts past the record, a strip count of -32768, an index
// above 65,535 or a non-zero material id; a set that was accepted needs no
// check when drawn. The registry keeps its own copy of the bytes. Textured
// fills are bound when the set is registered (while the texture manager runs):
// the texture "<id>_<title>_KYV" is registered with the texture manager and its
// handle and material written into the fill in place of the ids.
//
// Handles are 32-bit values, never pointers: a set's handle names its slot, a
// unit's handle its set and position; 0 is none. Main thread only.
#pragma once

#include <span>

#include "platform/os/OSTypes.h"

namespace Mirel::Kyv
{

using KyvUnitHandle = u32;

enum class KyvUnitStatus : u8
{
    Ok,
    RecordPastParent, // a unit record (or its header) reaching past the set, or a fill past its unit
    FillTooShort,     // a fill record under 44 bytes
    OddStream,        // a vertex stream of an odd number of bytes
    CountsPastRecord, // a primitive's words running past its fill record
    BadStripCount,    // a count word of -32768
    IndexTooLarge,    // a unit index above 65,535
    MaterialSet,      // a material id that is not 0
    NoRoom,           // every set slot in use, or no memory for the copy
};

struct KyvUnitCheck
{
    KyvUnitStatus status = KyvUnitStatus::Ok;
    u32 offset = 0; // where the fault lies, from the set's start
    bool ok() const { return status == KyvUnitStatus::Ok; }
};

const char* KyvUnitStatusText(KyvUnitStatus status);

// Checks bytes as a unit set; nothing is kept.
[[nodiscard]] KyvUnitCheck KyvCheckUnitSet(std::span<const u8> bytes);

// One fill record's fields as the drawing reads them.
struct KyvFill
{
    u8 red, green, blue, alpha;
    float a, b, tu, c, d, tv;
    u32 texture;  // 0: untextured; after binding the texture's handle
    u32 material; // after binding the texture's material (0: none, the fill draws nothing)
    const u8* stream;
    u32 streamBytes;
};

// The fill record at data (a checked set's): its fields, and its size.
u32 KyvReadFill(const u8* data, KyvFill& out);

class KyvRenderingUnits
{
public:
    static constexpr u32 kMaxSets = 128; // one a slot of the animation table
    static constexpr u32 kMaxIndex = 65535;

    // Registers a copy of bytes as a set titled title (the texture names' part,
    // at most 63 characters); the set's handle, or 0 when refused (check, when
    // given, says why).
    static KyvUnitHandle Register(std::span<const u8> bytes, const char* title,
                                  KyvUnitCheck* check = nullptr);
    // Unbinds the set's textures and forgets it; its unit handles name nothing.
    static void Unregister(KyvUnitHandle set);
    static void UnregisterAll();

    // The unit of that index in the set: 0 for no set, an index the set does
    // not hold, or an empty unit.
    static KyvUnitHandle Load(KyvUnitHandle set, s32 index);
    // The fill records of a unit handle (empty when it names none), and
    // whether its set's textures are bound (else texture fields hold ids).
    // Writable: the drawing host rewrites fills in place.
    static std::span<u8> Fills(KyvUnitHandle unit, bool* bound = nullptr);

    // Binds the set's textured fills (once; Register does it when the texture
    // manager runs); false when the texture manager does not run.
    static bool BindTextures(KyvUnitHandle set);
    static u32 SetCount();
};

} // namespace Mirel::Kyv
