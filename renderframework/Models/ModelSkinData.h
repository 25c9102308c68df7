// What a skinned model reads of its model block beyond what the block's own
// check saw to: the bone map's palette and multi-bone tables, the bone list
// of every primitive and one bone per sub-model of a rigid skin. A block is
// disc data, so every count, index and table is checked here once a load
// (Inspect) before a palette is built from it, and a level that does not
// pass is not drawn: a palette smaller than a primitive's largest bone index
// is never read past.
//
// The palette itself: entry j of a level is the bone matrix its palette
// table names, or the weighted sum of the four bones of a multi-bone entry,
// stored as the graphics processor reads it (3 rows of 4, 64 bytes apart).
// Main thread only.
#pragma once

#include "foundation/core/ConsolePtr.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"
#include "renderframework/Models/FileGeom.h"

namespace ModelSkin
{
inline constexpr u32 kLevels = 4;
inline constexpr u32 kNameLength = 31;
// The palette stride the processor reads.
inline constexpr u32 kEntryBytes = 64;

// What Inspect found first.
enum class eFault : u32
{
    kNone,
    kNoBoneMap,       // the model has no bone map
    kPaletteTable,    // a level's palette has entries but no table
    kMultiBoneTables, // a palette entry names a multi-bone entry whose tables are missing
    kBoneList,        // a primitive's bone list lies outside the block
    kBoneListIndex,   // a primitive's bone list names a palette entry past its level's palette
    kRigidBones,      // a rigid skin has more sub-models than bones
    kCount,
};

const char* FaultText(eFault fault);

// The skin's view of one built model.
struct sLayout
{
    u32 realBones = 0;
    u32 multiBones = 0;
    u32 subModels = 0;
    u16 paletteSize[kLevels] = {};
    u8 levelOk = 0;       // bit l: level l's palette can be built and covers its bone lists
    bool rigidOk = false; // a bone for every sub-model
    // The palette entries the silhouettes' bone lists name (each sub-model's
    // least detailed level); 0x10000 when one lies outside the block.
    u32 silhouetteSpan = 0;
    eFault firstFault = eFault::kNone;
    u32 faultLevel = 0;

    bool LevelOk(u32 lod) const { return lod < kLevels && (levelOk & (1u << lod)) != 0; }
    // Whether a palette of that size covers the silhouettes' bone lists.
    bool SilhouetteFits(u32 entries) const { return entries != 0 && silhouetteSpan <= entries; }
};

// Checks the bone map of a relocated block (image) whose model group is
// `group`; `levels` is the level count the draw picks from.
void Inspect(const Bytes::ConsoleImage& image, const FileGeomModelGroup& group, u32 levels, sLayout& out);

// A model bone's name as the bone variable names it: at most 31 characters
// of A-Z, 0-9 and underscore, lower-case letters raised and every other
// character dropped.
void BoneKey(const char* name, char out[kNameLength + 1]);

// Palette entry j of level lod from the model's bone matrices (realBones of
// them); false when the level did not pass Inspect or j is past its palette.
bool PaletteEntry(const Bytes::ConsoleImage& image, const SBoneMapping& map, const sLayout& layout, u32 lod,
                  u32 j, const cMatrix* boneMatrices, cMatrix& out);

// Writes a palette entry as the processor reads it.
void StoreEntry(u8* at, const cMatrix& m);
} // namespace ModelSkin
