// Placed cameras and camera animations for the board's camera tests: cameras
// created through the hybrid manager from seeds the test fills, big-endian
// camera records written from the record's layout, and six-curve animations
// built in memory.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "entities/modules/ModuleTypes.h"
#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "game/BoardHybrids.h"
#include "game/TQBoardFixture.h"
#include "game/TQCameras.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "hybrids/AnimCurves.h"
#include "hybrids/HybridManager.h"
#include "hybrids/HybridTypeRecords.h"
#include "registration/Registration.h"
#include "registration/RegistrationTables.h"

namespace BoardCameraFixture
{

// Registration runs once per program: every table the game's tests need
// goes in before it, whichever test runs first. A test that registered
// before without the placed-object types leaves them out: they are then
// registered here, unit by unit, once.
inline void RegisterEveryType()
{
    Entities::InstallModuleTypes();
    Entities::InstallBoardModuleTypes();
    InstallHybridTypes();
    InstallBoardHybridTypes();
    Registration::RegisterAll();
    bool listed = false;
    for (const HybridInfo* info = HybridTypeLists::spHybridInfos; info != nullptr && !listed;
         info = info->mpNext)
        listed = info->mpName != nullptr && std::string(info->mpName) == "TQCameraHybrid";
    if (!listed)
        for (u32 unit = 1; unit <= 9; ++unit)
            Registration::RegisterHybridTypesOfUnit(unit);
}

// A 96-byte camera record: FOV at 16, the orbit offset (0, 0.5, 0, 0) at 32,
// lerp speed 3 at 48, near, far, type, path node type and the next camera.
inline std::vector<u8> CameraRecord(f32 fov, f32 nearClip, f32 farClip, u32 type, u32 node,
                                    std::initializer_list<u32> next)
{
    std::vector<u8> r(kTQCameraSeedRecordSize, 0);
    Bytes::StoreBE32(r.data() + 16, Bytes::FloatToBits(fov));
    Bytes::StoreBE32(r.data() + 36, Bytes::FloatToBits(0.5f));
    Bytes::StoreBE32(r.data() + 48, Bytes::FloatToBits(3.0f));
    Bytes::StoreBE32(r.data() + 52, Bytes::FloatToBits(nearClip));
    Bytes::StoreBE32(r.data() + 56, Bytes::FloatToBits(farClip));
    Bytes::StoreBE32(r.data() + 60, type);
    Bytes::StoreBE32(r.data() + 64, node);
    u32 at = 68;
    for (u32 w : next)
    {
        Bytes::StoreBE32(r.data() + at, w);
        at += 4;
    }
    return r;
}

// Entity names outlive the objects that point at them.
inline const char* KeepName(const char* name)
{
    static std::deque<std::string> s_Names;
    s_Names.emplace_back(name);
    return s_Names.back().c_str();
}

// A placed "TQCameraHybrid" of that entity name at position (looking along
// -z), its camera seed with the lens values; null when the manager refuses.
inline cTQCameraPlugin* PlaceCamera(const char* name, const cVector& position, f32 fov, f32 nearClip,
                                    f32 farClip, const cMatrix* orientation = nullptr)
{
    cMatrix placed;
    if (orientation != nullptr)
        placed = *orientation;
    else
        placed.BuildIdentity();
    placed.SetTrans(position);
    return Tenz::cTQBoardFixture::PlaceCamera(KeepName(name), placed, fov, nearClip, farClip);
}

// Six curves "<base>.translateX" ... "<base>.rotateZ": translate x through
// the given (time, value) keys with tangents along the chords, the others 0
// at the same times.
struct TestAnim
{
    static constexpr u32 kMaxKeys = 8;

    TestAnim(const char* base, std::initializer_list<std::pair<f32, f32>> xKeys)
    {
        const u32 n = static_cast<u32>(xKeys.size());
        for (u32 c = 0; c < 6; ++c)
        {
            names[c] = std::string(base) + kAnimTransformSuffixes[c];
            u32 i = 0;
            for (const auto& [t, v] : xKeys)
            {
                keys[c][i].time = t;
                keys[c][i].value = c == 0 ? v : 0.0f;
                ++i;
            }
            for (u32 k = 0; k < n; ++k)
            {
                const u32 a = k == 0 ? 0 : k - 1;
                const u32 b = k + 1 < n ? k + 1 : n - 1;
                const f32 dt = keys[c][b].time - keys[c][a].time;
                const f32 dv = keys[c][b].value - keys[c][a].value;
                const f32 scale = dt > 0.0f ? (keys[c][b].time - keys[c][a].time) / (b - a) / dt : 1.0f;
                keys[c][k].inTanX = keys[c][k].outTanX = dt * scale;
                keys[c][k].inTanY = keys[c][k].outTanY = dv * scale;
            }
            curves[c].numKeys = static_cast<s32>(n);
            curves[c].keyList = keys[c];
            channels[c].channel = names[c].c_str();
            channels[c].channelHash = ELFHASH::BuildHash(names[c].c_str(), 0, 0);
            channels[c].curve = &curves[c];
        }
        header.numChannels = 6;
        header.channels = channels;
        header.EndTime = n > 0 ? keys[0][n - 1].time : 0.0f;
        client.SetData(&header);
    }
    TestAnim(const TestAnim&) = delete;
    TestAnim& operator=(const TestAnim&) = delete;

    std::string names[6];
    animKey keys[6][kMaxKeys];
    animCurve curves[6];
    animChannel channels[6];
    animDataHeader header;
    AnimAssetClient client;
};

// A shot that is on and looks where the test puts it.
class LookShot final : public CameraShotBase
{
public:
    explicit LookShot(const char* name)
    {
        Init(name, true);
        SetOn(true);
        SetOnTime(cTime(1));
    }
    CameraShotState& UpdateShotState() override { return m_State; }
};

} // namespace BoardCameraFixture
