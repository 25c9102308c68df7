// The three compressed-motion decoders over arbitrary bytes. The first byte
// picks the encoding, the next ones the frame, the bones to expand or skip
// (those past the choices are expanded) and the blend shapes; the rest is the
// motion's data (an SKA image, or a Tricky or Mordanvel channel stream).
// Nothing may read outside the data, crash or hang; a failed bone leaves its
// transform as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "charanim/src/Mordanvel/Mordanvel.h"
#include "charanim/src/Ska/Ska.h"
#include "charanim/src/Tricky/Tricky.h"
#include "fuzz/FuzzCorpus.h"
#include "fuzz/FuzzInput.h"
#include "tests/charanim/src/Ska/SkaWriter.h"
#include "tests/charanim/src/Tricky/ChannelWriter.h"

namespace
{

constexpr int kMaxBones = 140;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Whether to expand the next bone; once the choices run out, every bone is.
bool ExpandNext(FuzzInput& in)
{
    return !in.More() || (in.Byte() & 1) != 0;
}

// A failed expansion must leave the transform as it was.
template <class Expand> void ExpandChecked(ChrCntl_Transform& t, Expand expand)
{
    const ChrCntl_Transform before = t;
    if (!expand(&t))
        Check(std::memcmp(&before, &t, sizeof t) == 0);
}

void RunSka(std::span<const u8> data, FuzzInput& in)
{
    // Copied to a 16-byte boundary, so that the image may start at the first byte.
    std::vector<u8> storage(data.size() + 16);
    const auto start = reinterpret_cast<std::uintptr_t>(storage.data());
    u8* aligned = storage.data() + (((start + 15) & ~std::uintptr_t(15)) - start);
    std::memcpy(aligned, data.data(), data.size());
    SKA_Motion motion;
    long size = 0;
    if (!SKA_LoadFromMem(std::span<const u8>(aligned, data.size()), &size, 16, nullptr, &motion) ||
        motion.NumFrames() <= 0)
        return;
    const int frame = int(in.Word() % u32(motion.NumFrames()));
    ChrCntl_Transform t;
    t.SetIdentity();
    if (motion.quaternion)
    {
        AnimDataCursorS c;
        Check(SKA_InitCursor(&c, &motion.quat, frame));
        for (int bone = 0; bone < kMaxBones; ++bone)
        {
            if (ExpandNext(in))
                ExpandChecked(t, [&](ChrCntl_Transform* out) { return SKA_ExpandNextBone(&c, out); });
            else
                (void)SKA_SkipNextBone(&c);
        }
        for (int shape = 0; shape < 70; ++shape)
        {
            float weight;
            unsigned long id;
            (void)SKA_ExpandNextBlendShape(&c, weight, id);
        }
        return;
    }
    TAnimDataCursorS c;
    Check(SKA_InitCursor(&c, &motion.euler, frame));
    for (int bone = 0; bone < kMaxBones; ++bone)
    {
        if (ExpandNext(in))
            ExpandChecked(t, [&](ChrCntl_Transform* out) { return SKA_ExpandNextBone(&c, out); });
        else
            (void)SKA_SkipNextBone(&c);
    }
}

void RunChannels(std::span<const u8> data, FuzzInput& in, bool mordanvel)
{
    const float frame = in.Raw();
    const u8 plan = in.Byte();
    Bytes::ByteReader cursor(data);
    ChrCntl_Transform t;
    t.SetIdentity();
    for (int bone = 0; bone < kMaxBones && cursor.ok() && cursor.remaining() > 0; ++bone)
    {
        const bool scale = (plan & 2) != 0;
        if (ExpandNext(in))
        {
            ExpandChecked(t,
                          [&](ChrCntl_Transform* out)
                          {
                              if (mordanvel)
                                  return scale ? MordanvelDecodeNextBone(out, cursor, frame)
                                               : MordanvelDecodeNextBoneWithoutScale(out, cursor, frame);
                              return scale ? TrickyDecodeNextBone(out, cursor, frame)
                                           : TrickyDecodeNextBoneWithoutScale(out, cursor, frame);
                          });
        }
        else if (mordanvel)
            (void)(scale ? MordanvelSkipNextBone(cursor) : MordanvelSkipNextBoneWithoutScale(cursor));
        else
            (void)(scale ? TrickySkipNextBone(cursor) : TrickySkipNextBoneWithoutScale(cursor));
    }
    ChrCntl_AnimFrame frameOut;
    Bytes::ByteReader shapes(data);
    if (mordanvel)
        (void)MordanvelDecodeBlendShapes(&frameOut, shapes, frame, plan >> 2);
    else
        (void)TrickyDecodeBlendShapes(&frameOut, shapes, frame, plan >> 2);
}

// The encoding byte and the 16 bytes of choices: four of frame, then a plan
// byte (channels: scale, blend shapes) and the bones, all expanded.
std::vector<u8> WithPrefix(u8 encoding, u32 frame, u8 plan, const std::vector<u8>& data)
{
    std::vector<u8> out = {encoding, u8(frame >> 24), u8(frame >> 16), u8(frame >> 8), u8(frame), plan};
    out.resize(17, 0xFF);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

void Seed(const char* folder)
{
    using namespace SkaTest;
    using namespace ChannelTest;
    EulerImage e;
    e.numFrames = 2;
    e.bones = {{0x10}, {0x20 | 0x80}};
    e.numStaticBones = 1, e.num16BitBones = 1, e.num16BitTBones = 1;
    e.rot16Codes = {1}, e.trans16Codes = {0};
    e.staticRot = U16s({0, 0, 16384});
    e.rot16Base = U16s({0, 0, 0});
    e.rot16Frames = U16s({0, 16384}), e.rot16Pitch = 1;
    e.staticTrans = Floats({1, 2, 3});
    e.trans16Base = Floats({1, 2, 3});
    e.trans16Frames = U16s({0, 0, 0, 1, 2, 3}), e.trans16Pitch = 3;
    QuatImage q;
    q.bones = {0x0080, 0x0400 | 0x0004};
    q.numStaticBones = 1, q.num16BitBones = 1, q.numFloatTBones = 1;
    q.rotCodes = {0};
    q.staticRot = S16s({0, 0, 0, 4096});
    q.rotBase = S16s({0, 0, 0, 4096});
    BitWriter bits;
    bits.Delta(0), bits.Delta(15), bits.Delta(255), bits.Delta(4095);
    q.rotBits = bits.Words();
    q.rotBitsOffsets = U16s({0});
    q.floatTrans = Floats({1, 2, 3});
    q.staticTrans = Floats({4, 5, 6});
    q.numBlendShapes = 1;
    q.blendShapes = {0, 0, 2, 100};
    q.blendShapeOffsets = U16s({0, 4});
    Stream tricky;
    for (int i = 0; i < 7; ++i)
        tricky = ChannelTest::Cat({tricky, ChannelTest::Cat({TrickyHeader(4, 2), F32({0, 1})})});
    tricky = ChannelTest::Cat({tricky, ChannelTest::Cat({TrickyHeader(5, 2), TrickyConst(1),
                                                         TrickyHeader(6, 2), F24(0), F24(1), Stream{1, 2}})});
    const Stream mordanvel =
        ChannelTest::Cat({MordanvelHeader(18, 2), F32({0, 0, 0, 1, 1, 1}), MordanvelHeader(4, 2), F32({0, 1}),
                          MordanvelHeader(21, 1), F32({0, 0, 0, 1, 1, 1}), U16({1, 2, 3})});
    SeedEmptyCorpus(folder,
                    {WithPrefix(0, 1, 0xFF, e.Build()), WithPrefix(0, 0, 0xFF, q.Build()),
                     WithPrefix(1, 0x3F400000u, 0x06, tricky), WithPrefix(2, 0x3F400000u, 0x06, mordanvel)});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (const char* folder = FuzzCorpusFolder(*argc, *argv))
        Seed(folder);
    return 0;
}

// Layout: encoding byte, then 16 bytes of choices, then the motion data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kChoices = 16;
    if (size < 1 + kChoices || size > 65536)
        return 0;
    FuzzInput in(data + 1, kChoices);
    const std::span<const u8> motion(data + 1 + kChoices, size - 1 - kChoices);
    switch (data[0] % 3)
    {
    case 0:
        RunSka(motion, in);
        break;
    case 1:
        RunChannels(motion, in, false);
        break;
    default:
        RunChannels(motion, in, true);
        break;
    }
    return 0;
}
