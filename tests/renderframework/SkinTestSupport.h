// A small skinned model for the skin tests and goldens, and the bone variable
// that poses it: a base block on bone "root" and an arm standing on it on
// bone "Arm-1" (named as a modeller would; the variable's names are the
// upper-case, hyphen-free ones), each primitive's bone list naming its own
// palette entry.
#pragma once

#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/math/Matrix.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"
#include "streaming/PloskFileIdentifier.h"
#include "tools/writers/RpmWriter.h"

namespace SkinTest
{
inline constexpr const char* kNode = "skins/posed";
inline constexpr const char* kBones = "BONESTACK";
inline constexpr const char* kBlends = "BLENDS";

inline cMatrix Translation(f32 x, f32 y, f32 z)
{
    cMatrix m;
    m.BuildTranslation(cVector(x, y, z, 1.0f));
    return m;
}

// Base 1 x 0.5 x 1 on bone 0, arm 0.2 x 1 x 0.2 above it on bone 1 (its
// model-to-bone matrix puts the arm's foot at the bone's origin).
inline RpmWriter::Model TwoBoneModel()
{
    RpmWriter::Model m;
    m.type = 4;
    m.bounds = RpmWriter::Box(-0.5f, 0, -0.5f, 0.5f, 1.5f, 0.5f);
    m.textures = {"demo_skin"};
    m.materials = {RpmWriter::Material{}};
    const u32 faces[6] = {0xE04040FFu, 0x802020FFu, 0x40E040FFu, 0x208020FFu, 0x4040E0FFu, 0x202080FFu};
    const cBound parts[2] = {RpmWriter::Box(-0.5f, 0, -0.5f, 0.5f, 0.5f, 0.5f),
                             RpmWriter::Box(-0.1f, 0.5f, -0.1f, 0.1f, 1.5f, 0.1f)};
    for (u8 i = 0; i < 2; ++i)
    {
        RpmWriter::Level level;
        level.bounds = parts[i];
        RpmWriter::Prim prim;
        prim.bounds = parts[i];
        prim.primitive = RpmWriter::BoxPrimitive(parts[i], faces);
        prim.bone_ref = {1, i};
        level.prims.push_back(prim);
        level.base_prims = 1;
        RpmWriter::LodGroup g;
        g.bounds = parts[i];
        g.levels.push_back(level);
        m.groups.push_back(g);
    }
    m.hasBoneMap = true;
    m.boneMap.names = {"root", "Arm-1"};
    m.boneMap.parents = {0, 0};
    m.boneMap.model2bone = {Translation(0, 0, 0), Translation(0, -0.5f, 0)};
    m.boneMap.palette = {0, 1};
    m.boneMap.paletteSizeForLOD[0] = 2;
    return m;
}

// The resource identifier the manager is given: the name hash, big-endian.
struct Identifier
{
    explicit Identifier(const std::string& file)
    {
        Bytes::StoreBE32(bytes, cPloskFileIdentifier::HashBaseName(file.c_str()));
    }
    const char* c_str() const { return reinterpret_cast<const char*>(bytes); }
    u8 bytes[4] = {};
};

// The bone variable "BONESTACK" of kNode with an array "BONES" of the names
// given, and a pose written for a teleport (so that it reads at any time);
// interpolated unless asked otherwise.
class BoneWriter
{
public:
    BoneWriter(const std::vector<const char*>& names, const cTime& t, const char* node = kNode,
               bool interpolated = true)
        : mNames(names), mTime(t)
    {
        mWriter =
            PRUVO::WriterCreate(nullptr, node, kBones, "cSkinBones", t,
                                cSkinBones::GetSize(static_cast<u32>(names.size())), interpolated, true);
        PRUVO::WriterDefineArray(mWriter, "BONES", static_cast<u32>(names.size()), "cMatrix", mNames.data());
    }
    BoneWriter(const BoneWriter&) = delete;
    BoneWriter& operator=(const BoneWriter&) = delete;
    ~BoneWriter() { PRUVO::WriterDestroy(mWriter, mTime); }

    // Bone i at bones[i]; the count written as given (count 0: the names').
    void Pose(const cMatrix& origin, const std::vector<cMatrix>& bones, u32 count = 0)
    {
        mRecord.mCount = count != 0 ? count : static_cast<u32>(bones.size());
        mRecord.mOrigin = origin;
        for (size_t i = 0; i < bones.size() && i < cSkinBones::kMaxBones; ++i)
        {
            mRecord.mBones[i] = bones[i];
        }
        PRUVO::WriterUpdateForTeleport(mWriter, &mRecord, mTime);
    }

private:
    std::vector<const char*> mNames;
    cTime mTime;
    cPruvoWriter* mWriter = nullptr;
    cSkinBones mRecord{};
};

// The arm turned about z by `angle` on the base placed at `at`.
inline std::vector<cMatrix> Posed(const cMatrix& at, f32 angle)
{
    cMatrix turn;
    turn.BuildRotateZ(angle);
    cMatrix arm = turn * Translation(0, 0.5f, 0) * at;
    return {at, arm};
}
} // namespace SkinTest
