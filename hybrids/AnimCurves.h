// Key-framed animation curves, the animations that hold them and the simple
// player that drives a matrix from six of them.
//
// An animation is a header, its channels (a name, the ELF hash of the name and
// a curve each) and the curves, each a run of keys in increasing time with in
// and out tangents. Segments whose keys have non-weighted tangents are Hermite
// cubics; an out tangent of (0, 0) makes the segment a step. Before the first
// and after the last key a curve holds the end value, extends along the end
// tangent, or repeats (plain, offset or oscillating), as its infinity codes say.
//
// The asset handler keeps the loaded animations by the ELF hash of their file's
// base name: the "ANIM" files the asset manager streams in (read out of their
// big-endian images into host records; see AnimFile) and the animations callers
// build in memory. Segments with weighted tangents are Bezier curves in time
// and value, solved for the curve parameter at each time. An animation with a
// time, value or tangent that is not finite, or keys out of time order, is
// answered as not loaded. Main thread only.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"
#include "streaming/PloskAssetHandler.h"

struct animKey
{
    f32 time = 0.0f;
    f32 value = 0.0f;
    f32 inTanX = 0.0f;
    f32 inTanY = 0.0f;
    f32 outTanX = 0.0f;
    f32 outTanY = 0.0f;
};

enum animInfinity : u8
{
    kAnimInfinityConstant = 0,
    kAnimInfinityLinear = 1,
    kAnimInfinityCycle = 2,
    kAnimInfinityCycleOffset = 3,
    kAnimInfinityOscillate = 4,
};

struct animCurve
{
    s32 numKeys = 0;
    u8 isWeighted = 0;
    u8 isStatic = 0;
    u8 preInfinity = kAnimInfinityConstant;
    u8 postInfinity = kAnimInfinityConstant;
    // The evaluation cache: the first key of the segment last evaluated (as
    // wide as the key count, so a long curve never takes another segment's),
    // and its cubic: a Hermite cubic in the time from fX1 (highest power
    // first), or for weighted tangents the Bezier's time and value cubics in
    // the curve parameter (constant first) over fX1 .. fX4; isLinear: the
    // parameter is the time's fraction itself.
    s32 lastInterval = -1;
    u8 isStep = 0;
    u8 isLinear = 0;
    f32 fX1 = 0.0f;
    f32 fX4 = 0.0f;
    f32 fCoeff[4] = {};
    f32 fPolyY[4] = {};
    // numKeys keys; not owned.
    const animKey* keyList = nullptr;

    [[nodiscard]] f32 Evaluate(f32 time);
    // Key 0's time and the last key's time; 0 without keys.
    [[nodiscard]] f32 GetStartTime() const { return numKeys > 0 ? keyList[0].time : 0.0f; }
    [[nodiscard]] f32 GetEndTime() const { return numKeys > 0 ? keyList[numKeys - 1].time : 0.0f; }
    void ClearCache()
    {
        lastInterval = -1;
        isStep = isLinear = 0;
        fX1 = fX4 = 0.0f;
        for (u32 i = 0; i < 4; ++i)
            fCoeff[i] = fPolyY[i] = 0.0f;
    }
    // Every time, value and tangent finite, and the keys in time order.
    [[nodiscard]] bool IsUsable() const;

private:
    [[nodiscard]] f32 EvaluateInfinity(f32 time, bool pre);
    [[nodiscard]] f32 EvaluateInside(f32 time);
    // The held segment's value at time.
    [[nodiscard]] f32 EvaluateSegment(f32 time) const;
    void BuildHermite(f32 x0, f32 y0, f32 x1, f32 y1, f32 x2, f32 y2, f32 x3, f32 y3);
    void BuildWeighted(f32 x0, f32 y0, f32 x1, f32 y1, f32 x2, f32 y2, f32 x3, f32 y3);
};

struct animChannel
{
    const char* channel = nullptr; // "<base>.<attribute>"
    u32 channelHash = 0;
    animCurve* curve = nullptr;
};

inline constexpr u32 kAnimMagic = 0x414E494Du;

struct animDataHeader
{
    u32 Magic = kAnimMagic;
    f32 Version = 1.0f;
    f32 StartTime = 0.0f;
    f32 EndTime = 0.0f;
    u32 numChannels = 0;
    // numChannels records; not owned.
    const animChannel* channels = nullptr;
};

// One loaded animation.
class AnimAssetClient
{
public:
    AnimAssetClient() = default;
    explicit AnimAssetClient(const animDataHeader* data) : mpData(data) {}

    void SetData(const animDataHeader* data) { mpData = data; }
    [[nodiscard]] const animDataHeader* GetData() const { return mpData; }
    [[nodiscard]] bool IsLoaded() const { return mpData != nullptr; }
    // The first channel of that hash; null when none or nothing is bound.
    [[nodiscard]] animCurve* FindCurve(u32 channelHash) const;
    [[nodiscard]] animCurve* GetCurveAt(u32 index) const;
    [[nodiscard]] const char* GetCurveNameAt(u32 index) const;
    // Channel 0's name up to its last dot, into the client's own buffer
    // (empty without channels).
    [[nodiscard]] const char* GetChannelName();
    // Every curve usable (see animCurve::IsUsable).
    [[nodiscard]] bool IsUsable() const;

private:
    const animDataHeader* mpData = nullptr;
    char mChannelName[64] = {};
};

// An "ANIM" file read out of its image: the header, the channels with their
// names, the curves and their keys as host records, which the client points
// at. The image is left as it was loaded.
//
// Image (big-endian, offsets from its start): magic "ANIM", version 1.0, start
// and end time, channel count, then 12-byte channel records (name offset, name
// hash, curve offset); a curve record is 4-byte aligned: key count, weighted,
// static, pre- and post-infinity bytes, the evaluation cache (not read), and
// from byte 60 its keys of six floats each.
class AnimFile
{
public:
    static constexpr u32 kHeaderSize = 20;
    static constexpr u32 kChannelSize = 12;
    static constexpr u32 kCurveSize = 60;
    static constexpr u32 kKeySize = 24;

    AnimFile() = default;
    AnimFile(const AnimFile&) = delete;
    AnimFile& operator=(const AnimFile&) = delete;

    // Null when the image was read; else why it was refused (nothing kept).
    [[nodiscard]] const char* Read(std::span<const u8> image);
    [[nodiscard]] AnimAssetClient& Client() { return mClient; }

private:
    animDataHeader mHeader;
    std::vector<animChannel> mChannels;
    std::vector<animCurve> mCurves;
    std::vector<animKey> mKeys;
    std::vector<char> mNames;
    AnimAssetClient mClient;
};

// The loader of "ANIM" files and the table of loaded animations. The module
// that owns the handler (AnimManager) registers it for the extension.
class AnimAssetHandler final : public cPloskAssetHandler
{
public:
    static constexpr u32 kMaxAnims = 64;

    // The loaded animation of that base-name hash, null when none is loaded
    // or it is not usable.
    static AnimAssetClient* GetAnimData(u32 nameHash);
    // Adds an animation built in memory under its base-name hash (not owned;
    // false when the table is full). Remove takes it out; Clear empties all,
    // loaded files included.
    static bool Add(u32 nameHash, AnimAssetClient* client);
    static void Remove(AnimAssetClient* client);
    static void Clear();
    // Drops every animation read from a file (those added in memory stay):
    // once the handler leaves the asset manager it hears of no unload.
    static void ForgetFiles();

    // Every file of the extension is one.
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    // Reads the file and keeps its animation under the ELF hash of its base
    // name (two files of one name are both kept); a damaged image, a file
    // without a name or a full table is refused with one line.
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    // Drops the animation read from that data.
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

// Drives a matrix from the six transform curves of one animation.
class SimpleAnimPlayer
{
public:
    enum EChannelAnimationType : u32
    {
        OVERWRITE = 0,
        APPEND = 1,
    };

    struct TransformChannel
    {
        animCurve* m_translateXCurve = nullptr;
        animCurve* m_translateYCurve = nullptr;
        animCurve* m_translateZCurve = nullptr;
        animCurve* m_rotateXCurve = nullptr;
        animCurve* m_rotateYCurve = nullptr;
        animCurve* m_rotateZCurve = nullptr;
        cMatrix* m_myTransform = nullptr;
        cMatrix m_baseTransform{};
        EChannelAnimationType m_animationType = OVERWRITE;
        bool m_rebaseNextEvaluate = false;
    };

    SimpleAnimPlayer() { Reset(); }

    // Refused while one is attached, for null arguments and an animation that
    // is not loaded.
    bool AttachAnimation(AnimAssetClient* client, const char* baseName);
    void DetachAnimation() { Reset(); }
    // Binds the six curves "<base>.translateX" ... "<base>.rotateZ" to the
    // target; refused unless all six exist.
    bool AddTransformAnimation(cMatrix* target, EChannelAnimationType type);
    [[nodiscard]] f32 GetAnimDuration() const { return m_animDuration; }
    [[nodiscard]] f32 GetAnimStartTime() const { return m_animStartTime; }
    // Writes the target for t seconds from the animation's start; false
    // (nothing written) without an animation or with a zero duration.
    bool Evaluate(f32 t, s32& loops);
    [[nodiscard]] bool IsAttached() const { return m_haveValidClient; }
    [[nodiscard]] AnimAssetClient* GetClient() const { return m_haveValidClient ? m_myAssetClient : nullptr; }

    TransformChannel* m_TransformChannel = nullptr;

private:
    void Reset();
    void Widen(const animCurve& curve);

    AnimAssetClient* m_myAssetClient = nullptr;
    char m_baseName[64] = {};
    bool m_haveValidClient = false;
    f32 m_animStartTime = 100000.0f;
    f32 m_animEndTime = -100000.0f;
    f32 m_animDuration = 0.0f;
    TransformChannel m_Transform;
};

// The six transform suffixes, in curve order.
inline constexpr const char* kAnimTransformSuffixes[6] = {".translateX", ".translateY", ".translateZ",
                                                          ".rotateX",    ".rotateY",    ".rotateZ"};
