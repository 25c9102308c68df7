// Environment reflection and blend shapes of model primitives, run when the
// render framework submits them.
//
// Scene::Add_EnvReflection stores the environment data of a draw in the
// frame's stream: a 4 x 4 matrix of host floats whose rows 0-2 are the normal
// transform's rows with the ray scale as their fourth elements and whose row
// 3 is the camera position (w 1). EnvReflectionPrimitive turns a primitive
// into one whose texture set 1 follows the reflection of the view, as
// sphere-map coordinates (12 fractional bits). A primitive with its own
// vertex data is rebuilt in strips with the primitive builder; one whose set 1
// is indexed (format 0x08000000) keeps its command data behind a 64-byte
// header marked "I" and gets a new coordinate array.
//
// Scene::ApplyBlendshape adds weighted morph-target deltas to the positions of
// a primitive copied for the frame. Its runs come from model data: every run
// must lie inside the blend shape's data and change only positions inside the
// primitive's command data, or nothing is changed and it answers false.
// Main thread, between Scene::Begin and Scene::End.
#pragma once

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/Scene.h"

struct PRIMITIVE_BLENDSHAPE
{
    const u8* data = nullptr; // run-length encoded deltas, big-endian
    u32 size = 0;             // bytes

    // A run's word: byte offset of the first position in the primitive (low 20
    // bits), stride in bytes (bits 20-25), vertices (bits 26-31).
    static void DecodeRunLength(u32 word, u32& count, u32& stride, u32& offset)
    {
        offset = word & 0xFFFFFu;
        stride = (word >> 20) & 0x3Fu;
        count = word >> 26;
    }
};

// The environment coordinates (U, V) of one vertex: position P (16-bit
// positions as unsigned integers), normal N as its signed bytes, and the
// environment data D made by Scene::Add_EnvReflection.
void EnvReflectionCoordinates(const float D[4][4], const float P[3], const s8 N[3], u16& U, u16& V);

// A new primitive in the frame's stream for `prim` with the reflection in
// texture set 1, or null: skinned primitives (matrix index), primitives the
// walk refuses or cannot finish, and refused stream writes. `lit` keeps the
// normals; `matrix` (the record's position matrix) is not needed.
[[nodiscard]] const PRIMITIVE_HEADER* EnvReflectionPrimitive(const PRIMITIVE_HEADER* prim, bool lit,
                                                             const u8* matrix, const u8* data);

// The same for every instance of an instance list in console memory ("M",
// "H", big-endian count at 2, then from byte 16 one pair of big-endian words
// per instance: primitive address, flags), with instance i's matrix at
// matrix + 64 i and its environment data at data + 64 i. An instance that
// cannot be converted keeps its primitive (a skinned one, which the walk draws
// as nothing). Answers the instances converted.
u32 EnvReflectionInstancedPrimitive(u8* instanceList, bool lit, const u8* matrix, const u8* data);

// The conversion Scene::AddPrimitive runs for a record with flag 0x200: the
// record's primitive (or every instance of its instance list) becomes its
// reflected form, with the record's matref1 as the matrix, matref2 as the
// environment data and flag 0x4 as lit, and flag 0x200 is cleared. False, the
// record unchanged, when a single primitive cannot be converted.
bool EnvReflectionRecord(Scene::PrimitiveParameters& record);
