// Plays arbitrary bytes as a movie held in memory, the way the streamed player
// polls it: the first picture, then render passes on the stepped clock that
// decode whenever a picture is due, with pauses between some of them. The
// pictures go through the real VP6 decoder. The movie is a heap block of
// exactly its bytes, so AddressSanitizer sees any read past it; a header the
// player accepts must never leave the render loop waiting more than a second
// for its next picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/memory/GlobalAllocator.h"
#include "movies/AvPlayer.h"
#include "movies/GraphObject.h"
#include "movies/Vp6Codec.h"
#include "platform/os/OSTime.h"

namespace
{

void* Alloc(const char* name, u32 size, u32 alignment, s32, s32)
{
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(size, name, 0, alignment < 8 ? 8 : alignment, 0);
}

void Free(void* block)
{
    KESTRA::GlobalAllocator::GetSingleton().Free(block, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 18))
        return 0;
    static const bool ready = []
    {
        QVLT::qvlt_sys.AllocMemFunc = &Alloc;
        QVLT::qvlt_sys.FreeMemFunc = &Free;
        VrelShape::GraphObject::SetAllocator(KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
        OSUseSteppedClock(true);
        return true;
    }();
    (void)ready;
    // The first byte sets the milliseconds between render passes (1..256).
    const s64 step = s64(data[0]) + 1;
    ++data;
    --size;
    void* movie = Alloc("fuzz movie", static_cast<u32>(size), 32, 0, 0);
    if (movie == nullptr)
        return 0;
    std::memcpy(movie, data, size);
    {
        QVLT::AV_PLAYER player(movie, int(size), 0x20000, nullptr, 0, 0, QVLT::AV_PLAYER::FROM_MEM,
                               QVLT::AV_PLAYER::SOUND_ON);
        QVLT::FRAME* frame = player.GetFirstFrame(1, 0);
        QVLT::CODEC* codec = player.GetDecoder() != nullptr ? player.GetDecoder()->GetCodec() : nullptr;
        if (frame != nullptr && codec != nullptr)
        {
            codec->ReleaseFrame(frame);
            const float fps = player.GetDecoder()->GetFrameRate();
            if (!(fps >= 1.0f))
                std::abort(); // the render loop would wait longer than a second a picture
            for (int pass = 0; pass < 2000; ++pass)
            {
                OSAdvanceClock(OSMillisecondsToTicks(step));
                if ((pass & 63) == 5)
                    player.Pause();
                if ((pass & 63) == 9)
                    player.UnPause();
                if (!player.IsTimeForDecode())
                    continue;
                frame = player.GetFrame(player.GetGoalFrame());
                if (frame == nullptr)
                    break;
                codec->ReleaseFrame(frame);
            }
        }
    }
    Free(movie);
    return 0;
}
