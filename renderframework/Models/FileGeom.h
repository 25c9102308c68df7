// The model block: every 3-D model is one relocatable big-endian block
// ("RPM8", asset type "Jx3"), used where the stream loaded it.
//
// A block is checked whole before it is taken: every record and every table
// an offset names must lie inside the block with its count, names must end
// inside it, indices must name entries that exist, and the format's limits
// hold (256 copies a level, 128 morph targets, 150 bones, 256 rigid
// sub-models). Only a block that passes is relocated: each offset field
// becomes the 32-bit console address of its target, written back big-endian,
// and each primitive header's four vertex-stream fields become the graphics
// processor's addresses (Primitive_Relocate). The check relocates each field
// as it first meets it and puts every one back when it refuses the block, so
// a refused block is left as it was. After relocation the records are read through the views below, each
// resolved through a Bytes::ConsolePtr against the block's image.
//
// A field already holding a console address (a record shared by two parents)
// is not relocated again. Main thread only.
#pragma once

#include "foundation/core/ConsolePtr.h"
#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"
#include "shadercore/SceneReflection.h"

struct PRIMITIVE_HEADER;

namespace ModelFile
{
inline constexpr u32 kId = 0x52504D38u; // "RPM8"
inline constexpr u32 kMaxInstances = 256;
inline constexpr u32 kMaxMorphTargets = 128;
inline constexpr u32 kMaxBones = 150;
inline constexpr u32 kMaxRigidSubModels = 256;

// What the check of a block found first.
enum class eCheck : u32
{
    kNone,
    kSizeMismatch,       // the delivered size is not the header's sz
    kNotModel,           // the first word is not "RPM8"
    kHeader,             // the block is smaller than its header
    kModelGroup,         // the model group is missing or outside the block
    kPrimitiveBase,      // the primitive base is missing or outside the block
    kSubModels,          // the LOD groups are missing or outside the block
    kMaterials,          // the materials are missing or outside the block
    kTextures,           // the texture records are missing or outside the block
    kShaderParams,       // the shader parameters lie outside the block
    kLevels,             // a LOD group's levels are missing or outside the block
    kPrims,              // a level's primitives are missing or outside the block
    kInstanceCount,      // a level has more than 256 copies
    kInstanceBounds,     // a level's copy bounds are missing or outside the block
    kInstanceMatrices,   // a level's copy matrices are missing or outside the block
    kInstancePrims,      // a level's instance primitives are missing or outside the block
    kInstanceTable,      // an instance primitive's table is missing or outside the block
    kPrimitive,          // a primitive header is missing or outside the block
    kPrimitiveAlignment, // a primitive header is not 16-byte aligned
    kPrimitiveHeader,    // a primitive header does not start "PH"
    kPrimitiveData,      // a primitive's command data passes the block's end or is not 32-byte padded
    kPrimitiveStream,    // a vertex array the format names lies outside the block
    kVertexFetch,        // a vertex's indexed attribute lies outside the block
    kVertexFormat,       // a format indexes a texture-coordinate set the scene gives no array
    kPrimitiveCommand,   // command data holds more than no-ops and whole draws in the first vertex format
    kMaterialIndex,      // a primitive names a material that does not exist
    kBlendShapes,        // a blend-shape list is outside the block
    kBlendShapeData,     // a blend shape's deltas pass the block's end
    kBlendShapeTarget,   // a blend shape's delta falls elsewhere than on a position its primitive holds
    kMorphTargetIndex,   // a morph-target index entry is outside the block or 128 or more
    kBoneRef,            // a bone list is outside the block
    kMaterialTextures,   // a material's texture entries are missing, none, or outside the block
    kTextureIndex,       // a material names a texture that does not exist
    kTextureName,        // a texture name is missing or not terminated inside the block
    kShaderParamData,    // a shader parameter block is outside the block
    kMorphTargets,       // more than 128 morph targets
    kMorphTargetNames,   // a morph-target name is missing or not terminated inside the block
    kNodeName,           // the clip or light node name is not terminated inside the block
    kBoneMap,            // the bone map is outside the block
    kBoneCount,          // more than 150 bones
    kRigidSubModels,     // a bone-mapped model with more than 256 sub-models
    kBoneNames,          // a bone name is missing or not terminated inside the block
    kBoneTables,         // a bone map's parent, multi-bone or palette table is outside the block
    kMultiBoneIndex,     // a multi-bone entry names a bone that does not exist
    kPaletteIndex,       // a palette entry names a bone or multi-bone entry that does not exist
    kModelToBone,        // the model-to-bone matrices pass the block's end
    kOverlap,            // a record lies across an offset field or primitive address the relocation rewrites
    kCheckRoom,          // no memory to check the block
    kCount,
};

// The check's text, as the refusal line prints it.
const char* CheckText(eCheck check);

struct sRefusal
{
    eCheck mCheck = eCheck::kNone;
    u32 mAt = 0; // block offset of the field or record that failed
};

// Checks the block whole and, when it passes, relocates it in place; false
// (the block untouched, the refusal filled) otherwise. data lies in console
// memory, 32-byte aligned.
bool Load(void* data, u32 size, sRefusal* refusal);
// The same checks only; nothing written.
bool Check(const void* data, u32 size, sRefusal* refusal);

// The image of a relocated block, for resolving its references.
inline Bytes::ConsoleImage Image(const void* data, u32 size)
{
    return Bytes::ConsoleImage(const_cast<void*>(data), size);
}

// A record or table of a relocated block: a view of its bytes.
class RecordView
{
public:
    RecordView() = default;
    explicit RecordView(const u8* p) : m_p(p) {}
    explicit operator bool() const { return m_p != nullptr; }
    const u8* bytes() const { return m_p; }

protected:
    u32 U32(u32 at) const { return Bytes::LoadBE32(m_p + at); }
    u16 U16(u32 at) const { return Bytes::LoadBE16(m_p + at); }
    u8 U8(u32 at) const { return m_p[at]; }
    f32 F32(u32 at) const { return Bytes::BitsToFloat(U32(at)); }
    cVector Vector(u32 at) const { return cVector(F32(at), F32(at + 4), F32(at + 8), F32(at + 12)); }
    cBound Bound(u32 at) const
    {
        cBound b;
        b.min = Vector(at);
        b.max = Vector(at + 16);
        return b;
    }
    cMatrix Matrix(u32 at) const
    {
        return cMatrix(Vector(at), Vector(at + 16), Vector(at + 32), Vector(at + 48));
    }
    template <class T> Bytes::ConsolePtr<T> Ptr(u32 at) const { return Bytes::ConsolePtr<T>(U32(at)); }

    const u8* m_p = nullptr;
};

// Element `index` of the table a reference names, or an empty view when the
// reference is null or the element is not inside the image.
template <class T> T Resolve(const Bytes::ConsoleImage& image, Bytes::ConsolePtr<T> ptr, u32 index = 0)
{
    if (!ptr.Valid(image, index + 1))
    {
        return T();
    }
    return T(image.bytes().data() + ptr.OffsetIn(image) + index * Bytes::ImageSizeOf<T>());
}

// A text a relocated block names (terminated inside it: the check saw to it);
// null for a null or outside reference.
const char* ResolveText(const Bytes::ConsoleImage& image, u32 address);

struct u8Entry : RecordView
{
    static constexpr u32 kSize = 1;
    using RecordView::RecordView;
    u8 value() const { return U8(0); }
};
} // namespace ModelFile

struct FileTexture : ModelFile::RecordView
{
    static constexpr u32 kSize = 4;
    using RecordView::RecordView;
    u32 name() const { return U32(0); }
};

struct FileMaterialTexture : ModelFile::RecordView
{
    static constexpr u32 kSize = 8;
    using RecordView::RecordView;
    u16 texture() const { return U16(0); }
    u16 flags() const { return U16(2); }
    u32 platform_specific() const { return U32(4); }
};

struct FileMaterial : ModelFile::RecordView
{
    static constexpr u32 kSize = 16;
    using RecordView::RecordView;
    Bytes::ConsolePtr<FileMaterialTexture> texture() const { return Ptr<FileMaterialTexture>(0); }
    u8 textures() const { return U8(4); }
    u8 priority() const { return U8(5); }
    u8 blend_mode() const { return U8(6); }
    u8 shader() const { return U8(7); }
    u16 shader_variant() const { return U16(8); }
    u16 shader_param() const { return U16(10); }
    u32 flags() const { return U32(12); }
    // The one byte the renderer writes: a material without a shader gets shader 1.
    void SetShader(u8 shader) const { const_cast<u8*>(m_p)[7] = shader; }
};

struct FileShaderParam : ModelFile::RecordView
{
    static constexpr u32 kSize = 4;
    using RecordView::RecordView;
    u32 data() const { return U32(0); }
};

// MaterialType: bit 15 soft diffuse, bits 0-14 the material index.
struct MaterialType
{
    u16 packed;
    bool soft_diffuse() const { return (packed & 0x8000u) != 0; }
    u16 index() const { return packed & 0x7FFFu; }
};

struct FileBlendshapeEntry : ModelFile::RecordView
{
    static constexpr u32 kSize = 8;
    using RecordView::RecordView;
    u32 data() const { return U32(0); }
    u32 size() const { return U32(4); }
};

struct FilePrimBlendshape : ModelFile::RecordView
{
    static constexpr u32 kSize = 8;
    using RecordView::RecordView;
    u16 blendshape_base() const { return U16(0); }
    u16 blendshapes() const { return U16(2); }
    Bytes::ConsolePtr<FileBlendshapeEntry> blendshape() const { return Ptr<FileBlendshapeEntry>(4); }
};

struct FilePrim : ModelFile::RecordView
{
    static constexpr u32 kSize = 48;
    using RecordView::RecordView;
    cBound bounds() const { return Bound(0); }
    u32 primitive() const { return U32(32); }
    Bytes::ConsolePtr<FilePrimBlendshape> blendshape() const { return Ptr<FilePrimBlendshape>(36); }
    u32 bone_ref() const { return U32(40); }
    MaterialType material() const { return {U16(44)}; }
    u16 engine_flags() const { return U16(46); }
};

struct FilePrimInstanceEntry : ModelFile::RecordView
{
    static constexpr u32 kSize = 4;
    using RecordView::RecordView;
    u32 primitive() const { return U32(0); }
};

struct FilePrimInstance : ModelFile::RecordView
{
    static constexpr u32 kSize = 8;
    using RecordView::RecordView;
    Bytes::ConsolePtr<FilePrimInstanceEntry> instance_primitive() const
    {
        return Ptr<FilePrimInstanceEntry>(0);
    }
    MaterialType material() const { return {U16(4)}; }
    u16 engine_flags() const { return U16(6); }
};

struct FileBoundEntry : ModelFile::RecordView
{
    static constexpr u32 kSize = 32;
    using RecordView::RecordView;
    cBound value() const { return Bound(0); }
};

struct FileMatrixEntry : ModelFile::RecordView
{
    static constexpr u32 kSize = 64;
    using RecordView::RecordView;
    cMatrix value() const { return Matrix(0); }
};

struct FileGeom : ModelFile::RecordView
{
    static constexpr u32 kSize = 64;
    using RecordView::RecordView;
    cBound bounds() const { return Bound(0); }
    u32 prims() const { return U32(32); }
    u16 base_prims() const { return U16(36); }
    u16 inst_base_prims() const { return U16(38); }
    Bytes::ConsolePtr<FilePrim> prim() const { return Ptr<FilePrim>(40); }
    u32 type_flags() const { return U32(44); }
    u16 instances() const { return U16(48); }
    u16 inst_prims() const { return U16(50); }
    Bytes::ConsolePtr<FileBoundEntry> instance_model_bounds() const { return Ptr<FileBoundEntry>(52); }
    Bytes::ConsolePtr<FileMatrixEntry> instance_to_model() const { return Ptr<FileMatrixEntry>(56); }
    Bytes::ConsolePtr<FilePrimInstance> inst_prim() const { return Ptr<FilePrimInstance>(60); }
};

struct FileGeomLODGroup : ModelFile::RecordView
{
    static constexpr u32 kSize = 48;
    using RecordView::RecordView;
    cBound bounds() const { return Bound(0); }
    u32 lods() const { return U32(32); }
    Bytes::ConsolePtr<FileGeom> lod() const { return Ptr<FileGeom>(36); }
    u32 type_flags() const { return U32(40); }
};

struct SBoneMapping : ModelFile::RecordView
{
    static constexpr u32 kSize = 32; // then the model-to-bone matrices
    using RecordView::RecordView;
    u16 realBones() const { return U16(0); }
    u16 multiBones() const { return U16(2); }
    u32 ppBoneNames() const { return U32(4); }
    u32 pParentData() const { return U32(8); }
    u32 pMultiBoneIndex() const { return U32(12); }
    u32 pMultiBoneWeight() const { return U32(16); }
    u32 pBonePaletteIndex() const { return U32(20); }
    u16 BonePaletteSizeForLOD(u32 lod) const { return lod < 4 ? U16(24 + 2 * lod) : 0; }
    cMatrix aModel2Bone(u32 bone) const { return Matrix(32 + 64 * bone); }
};

struct FileGeomModelGroup : ModelFile::RecordView
{
    static constexpr u32 kSize = 160;
    using RecordView::RecordView;
    cMatrix model_xform() const { return Matrix(0); }
    cBound bounds() const { return Bound(64); }
    u32 submodels() const { return U32(96); }
    Bytes::ConsolePtr<FileGeomLODGroup> submodel() const { return Ptr<FileGeomLODGroup>(100); }
    u32 materials() const { return U32(104); }
    Bytes::ConsolePtr<FileMaterial> material() const { return Ptr<FileMaterial>(108); }
    u32 textures() const { return U32(112); }
    Bytes::ConsolePtr<FileTexture> texture() const { return Ptr<FileTexture>(116); }
    u32 shader_params() const { return U32(120); }
    Bytes::ConsolePtr<FileShaderParam> shader_param() const { return Ptr<FileShaderParam>(124); }
    Bytes::ConsolePtr<SBoneMapping> pBoneMap() const { return Ptr<SBoneMapping>(128); }
    u32 morphTargets() const { return U32(132); }
    u32 type() const { return U32(136); }
    u32 flags() const { return U32(140); }
    Bytes::ConsolePtr<ModelFile::u8Entry> morphTargetIndex() const { return Ptr<ModelFile::u8Entry>(144); }
    u32 morphTargetName() const { return U32(148); }
    u32 clipnode() const { return U32(152); }
    u32 litnode() const { return U32(156); }
};

struct FileGeomModelHeader : ModelFile::RecordView
{
    static constexpr u32 kSize = 28;
    using RecordView::RecordView;
    u32 id() const { return U32(0); }
    u32 sz() const { return U32(4); }
    Bytes::ConsolePtr<FileGeomModelGroup> model() const { return Ptr<FileGeomModelGroup>(8); }
    u32 primitive() const { return U32(12); }

    // False when size is not the block's sz; else the check and relocation.
    static bool Load(void* block, u32 size, ModelFile::sRefusal* refusal);
};

// The resource relocator of model blocks: extension ".RPM", identifier "RPM8"
// packed big-endian, alignment 32.
class cFileGeomRelocator
{
public:
    cFileGeomRelocator(const char* ext, const char* id, unsigned long alignment);

    bool IsType(const void* block, long size) const;
    // True only when the block is a model block and passes the check; then it
    // is relocated. The refusal of the last failed call is kept.
    bool DoRelocate(void* apData, long aSize, long, bool);
    bool DoInit(void*, long) { return true; }
    bool DoDeInit(void*, long) { return true; }

    const ModelFile::sRefusal& GetLastRefusal() const { return mLastRefusal; }
    const char* GetExtension() const { return mpExtension; }
    u32 GetId() const { return mId; }
    unsigned long GetAlignment() const { return mAlignment; }

    static cFileGeomRelocator Singleton;

private:
    const char* mpExtension;
    u32 mId = 0;
    unsigned long mAlignment;
    ModelFile::sRefusal mLastRefusal;
};
