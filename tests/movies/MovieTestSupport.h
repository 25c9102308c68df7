// Shared pieces of the movie tests: a writer of movie streams, a fake picture
// decoder that paints each frame's number into the picture, and allocation
// functions over the global heap.
#pragma once

#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "movies/MovieDecoder.h"
#include "movies/Shape.h"
#include "movies/Vp6Codec.h"
#include "platform/vp6/VP6.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace MovieTest
{

// Little-endian chunks {four tag bytes, size with the header, payload}.
class MovieWriter
{
public:
    // `size` is the chunk's size with its header; under 32 the rate is cut off.
    MovieWriter& Header(u16 width, u16 height, u32 numerator, u32 denominatorWord, u32 size = 32)
    {
        std::vector<u8> payload(size - 8, 0);
        Bytes::StoreLE16(&payload[4], width);
        Bytes::StoreLE16(&payload[6], height);
        if (size >= 32)
        {
            Bytes::StoreLE32(&payload[16], numerator);
            Bytes::StoreLE32(&payload[20], denominatorWord);
        }
        return Chunk("MVhd", payload);
    }
    // A frame chunk whose payload starts with its number.
    MovieWriter& Frame(bool key, u8 number, u32 payloadSize = 24)
    {
        std::vector<u8> payload(payloadSize, 0x5A);
        payload[0] = number;
        return Chunk(key ? "MV0K" : "MV0F", payload);
    }
    MovieWriter& Chunk(const char* tag, const std::vector<u8>& payload)
    {
        const std::size_t at = m_Bytes.size();
        m_Bytes.resize(at + 8 + payload.size());
        std::memcpy(&m_Bytes[at], tag, 4);
        Bytes::StoreLE32(&m_Bytes[at + 4], u32(payload.size() + 8));
        if (!payload.empty())
            std::memcpy(&m_Bytes[at + 8], payload.data(), payload.size());
        return *this;
    }
    const std::vector<u8>& Bytes() const { return m_Bytes; }

private:
    std::vector<u8> m_Bytes;
};

// A 25 fps movie of `frames` pictures numbered from `first`, a key frame every
// `keyEvery`.
inline MovieWriter Movie(int frames, int keyEvery = 5, int first = 0)
{
    MovieWriter w;
    w.Header(32, 16, 25, 1);
    for (int i = 0; i < frames; ++i)
        w.Frame(i % keyEvery == 0, static_cast<u8>(first + i));
    return w;
}

inline void* TestAlloc(const char* name, u32 size, u32 alignment, s32, s32)
{
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(size, name, 0, alignment < 8 ? 8 : alignment, 0);
}

inline void TestFree(void* block)
{
    KESTRA::GlobalAllocator::GetSingleton().Free(block, 0);
}

// Paints the payload's first byte (the frame number) into the first visible Y
// pixel and records it; a payload starting with 0xEE is refused.
struct FakeDecoder
{
    static inline std::vector<int> s_Decoded;
    static inline int s_Starts = 0;
    static inline int s_Width = 0;

    static int Start(VP6_INSTANCE** instance, int width, int height)
    {
        ++s_Starts;
        s_Width = width;
        *instance = static_cast<VP6_INSTANCE*>(TestAlloc("fake", VP6_BlockBytes(width, height), 32, 0, 0));
        std::memset(*instance, 0, VP6_BlockBytes(width, height));
        return 0;
    }
    static void Stop(VP6_INSTANCE** instance)
    {
        TestFree(*instance);
        *instance = nullptr;
    }
    static int Decode(VP6_INSTANCE* instance, const void* data, u32 size, int width, int)
    {
        if (size == 0 || static_cast<const u8*>(data)[0] == 0xEE)
            return -1;
        const u8 number = static_cast<const u8*>(data)[0];
        s_Decoded.push_back(number);
        reinterpret_cast<u8*>(instance)[48 * (width + 97)] = number;
        return 0;
    }
    static void Config(VP6_INSTANCE* instance, YUV_BUFFER_CONFIG* config)
    {
        config->YBufferStart = reinterpret_cast<u8*>(instance);
    }
    static void Install()
    {
        s_Decoded.clear();
        s_Starts = 0;
        gVp6DecoderOps.StartDecoder = &Start;
        gVp6DecoderOps.StopDecoder = &Stop;
        gVp6DecoderOps.DecodeFrameToYUV = &Decode;
        gVp6DecoderOps.GetYUVConfig = &Config;
    }
    static void Remove() { gVp6DecoderOps = VP6_DECODER_OPS{}; }
};

// The number painted into the published picture, -1 for none.
inline int ShownPicture()
{
    VrelShape::ShapeElement* t = QVLT::FRAME::m_Shp != nullptr ? QVLT::FRAME::m_Shp->GetTexture() : nullptr;
    if (t == nullptr || t->GetData() == nullptr || t->GetDataSize() == 0)
        return -1;
    return static_cast<const u8*>(t->GetData())[48 * (int(t->GetWidth()) + 97)];
}

// One scene frame, waited for until it is shown: the video driver's pre-flip
// hook runs at the retrace that starts the frame's copy to the display.
inline void ShownSceneFrame()
{
    SceneTest::StartScene();
    const bool stepped = OSIsClockStepped();
    OSUseSteppedClock(true);
    ASSERT_TRUE(Scene::Begin());
    Scene::End(true);
    OSUseSteppedClock(stepped);
}

} // namespace MovieTest
