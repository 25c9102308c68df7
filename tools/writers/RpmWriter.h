// A writer of model blocks ("RPM8", big-endian) from a description, for
// tests, fuzz seeds, benchmarks and the demo models.
//
// Every record of the block layout is written: header, model group, LOD
// groups, levels, primitives, instance primitives with their copies,
// blend-shape lists, materials and their texture entries, textures and their
// names, shader parameters, morph-target tables, the clip and light nodes
// and the bone map with its tables and model-to-bone matrices. Primitive
// headers and their display lists are built with the shader core's command
// writers: indexed positions (float or 16-bit), normals, colours and one set
// of texture coordinates, padded to 32 bytes; the vertex arrays follow in the
// primitive area. Records are written parents first; Layout tells where each
// record landed, so a test can edit one field of a valid block.
#pragma once

#include <string>
#include <vector>

#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"

namespace RpmWriter
{

struct Vertex
{
    f32 pos[3] = {}; // model units (16-bit positions: stored as they are, 0-65535)
    s8 nrm[3] = {0, 127, 0};
    u32 rgba = 0xFFFFFFFFu; // 0xRRGGBBAA
    s16 uv[2] = {};         // 12 fractional bits
};

// One primitive: its vertices and the strips or triangles over them.
struct Primitive
{
    bool quantised = false; // 16-bit positions
    bool direct = false;    // positions in the command data instead of an indexed array
    bool normals = true;
    bool colours = true;
    bool uvs = true;
    std::vector<Vertex> vertices;
    // Each entry is one draw command: 0x98 strip or 0x90 triangles, with its
    // vertex indices.
    struct Command
    {
        u8 op = 0x98;
        std::vector<u16> indices;
    };
    std::vector<Command> commands;
    // Leave the header's data size as written (0: the padded size).
    u32 dataSizeOverride = 0;
};

struct BlendShape
{
    std::vector<u8> deltas; // run-length deltas as the scene applies them (empty: none)
    u32 sizeOverride = 0;   // 0: the deltas' size
};

struct Prim
{
    cBound bounds;
    Primitive primitive;
    u16 material = 0; // MaterialType, bit 15 soft diffuse
    u16 engine_flags = 0;
    u16 blendshape_base = 0;
    std::vector<BlendShape> blendshapes;
    std::vector<u8> bone_ref;
};

// An instance primitive: one primitive per placed copy of its level.
struct InstancePrim
{
    std::vector<Primitive> perCopy;
    u16 material = 0;
    u16 engine_flags = 0;
};

struct Level
{
    cBound bounds;
    std::vector<Prim> prims;
    u16 base_prims = 0;
    u16 inst_base_prims = 0;
    u32 type_flags = 0;
    std::vector<cBound> copyBounds;    // one per copy
    std::vector<cMatrix> copyMatrices; // one per copy, model space
    std::vector<InstancePrim> instancePrims;
};

struct LodGroup
{
    cBound bounds;
    std::vector<Level> levels;
    u32 type_flags = 0;
};

struct MaterialTexture
{
    u16 texture = 0;
    u16 flags = 0;
    u32 platform_specific = 0;
};

struct Material
{
    std::vector<MaterialTexture> textures{MaterialTexture{}};
    u8 priority = 0;
    u8 blend_mode = 1;
    u8 shader = 1;
    u16 shader_variant = 0;
    u16 shader_param = 0;
    u32 flags = 0;
};

struct BoneMap
{
    std::vector<std::string> names;
    std::vector<u8> parents;
    std::vector<u8> multiIndex;   // 4 per multi-bone entry
    std::vector<f32> multiWeight; // 4 per multi-bone entry
    u16 multiBones = 0;
    std::vector<u16> palette;
    u16 paletteSizeForLOD[4] = {};
    std::vector<cMatrix> model2bone; // one per bone (or sub-model)
};

struct Model
{
    cMatrix model_xform;
    cBound bounds;
    u32 type = 2;
    u32 flags = 0;
    std::vector<LodGroup> groups;
    std::vector<Material> materials;
    std::vector<std::string> textures;
    std::vector<std::vector<u32>> shaderParams; // empty entry: no data
    bool hasBoneMap = false;
    BoneMap boneMap;
    u32 morphTargets = 0;
    std::vector<u8> morphTargetIndex;
    std::vector<std::string> morphTargetNames;
    std::string clipnode;
    std::string litnode;

    Model();
};

// Where the records of a written block lie (block offsets).
struct Layout
{
    u32 group = 0;
    u32 primitiveBase = 0;
    std::vector<u32> lodGroups;
    std::vector<std::vector<u32>> levels; // [group][level]
    std::vector<u32> prims;               // every FilePrim, in writing order
    std::vector<u32> headers;             // every primitive header, in writing order
    std::vector<u32> instancePrims;       // every FilePrimInstance
    std::vector<u32> instanceTables;      // their tables
    std::vector<u32> blendshapeLists;     // every FilePrimBlendshape
    std::vector<u32> materials;
    std::vector<u32> materialTextures; // each material's first entry
    std::vector<u32> textures;
    std::vector<u32> textureNames;
    u32 boneMap = 0;
    u32 morphTargetIndex = 0;
    u32 morphTargetNames = 0;
    u32 shaderParams = 0;
    u32 size = 0;
};

// The block of the model; `layout` (when given) says where its records lie.
std::vector<u8> Write(const Model& model, Layout* layout = nullptr);

// Single-field edits of a written block.
void Put32(std::vector<u8>& block, u32 at, u32 value);
void Put16(std::vector<u8>& block, u32 at, u16 value);
void Put8(std::vector<u8>& block, u32 at, u8 value);
u32 Get32(const std::vector<u8>& block, u32 at);

// Shapes for the demos and tests.
cBound Box(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1);
// A box of six faces, four vertices and one strip each, coloured per face.
Primitive BoxPrimitive(const cBound& box, const u32 faceColours[6]);
// A flat square in the xz plane at height y (one strip of four vertices).
Primitive QuadPrimitive(f32 x0, f32 z0, f32 x1, f32 z1, f32 y, u32 rgba);

// The demo models: cube, tile (16-bit positions), field (64 placed copies),
// tower (two levels of detail), sign (three materials, fading), rigid (two
// parts on a bone map).
const std::vector<std::string>& DemoNames();
// False for an unknown name.
bool Demo(const std::string& name, Model& out);
// The textures the demos name, as 32-bit targa files (a 16 × 16 checker
// of two colours each).
std::vector<std::pair<std::string, std::vector<u8>>> DemoTextures(const Model& model);
std::vector<u8> CheckerTarga(u32 size, u32 colourA, u32 colourB);
// A 32-bit targa file of width x height texels (0xRRGGBBAA), top row first.
std::vector<u8> Targa(u32 width, u32 height, const std::vector<u32>& rgba);

} // namespace RpmWriter
