// "ANIM" files from arbitrary bytes. Read on their own, an accepted file's
// channels carry names that end inside their copies and every curve evaluates
// at times drawn from the input (inside, before and after its keys) without
// reading past its keys; offered to the animation handler under a file name,
// a refused file leaves nothing behind and an accepted one goes when it is
// unloaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "hybrids/AnimCurves.h"
#include "streaming/PloskFileIdentifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so a read past the asset's end is caught.
    std::vector<u8> image(data, data + size);
    const std::vector<u8> before = image;

    AnimFile file;
    if (file.Read(image) == nullptr)
    {
        AnimAssetClient& client = file.Client();
        const u32 count = client.GetData()->numChannels;
        for (u32 i = 0; i < count; ++i)
        {
            if (std::strlen(client.GetCurveNameAt(i)) >= size)
                std::abort();
            animCurve* curve = client.GetCurveAt(i);
            if (curve == nullptr || curve->numKeys < 0)
                std::abort();
            // Times from the input's words, and either side of the keys.
            f32 times[4] = {curve->GetStartTime() - 1.0f, curve->GetEndTime() + 1.0f, 0.0f, 0.0f};
            u32 bits = 0;
            if (Bytes::be32(image, (std::size_t{i} * 8) % (size + 1), bits))
                times[2] = Bytes::BitsToFloat(bits);
            if (Bytes::be32(image, (std::size_t{i} * 8 + 4) % (size + 1), bits))
                times[3] = Bytes::BitsToFloat(bits);
            for (f32 t : times)
                (void)curve->Evaluate(t);
        }
        (void)client.GetChannelName();
        (void)client.IsUsable();
    }

    AnimAssetHandler handler;
    cPloskFileIdentifier id;
    id.SetFileName("fuzz/anim.ANIM", "ANIM");
    const u32 key = ELFHASH::BuildHash("anim");
    if (handler.Init(image.data(), static_cast<u32>(image.size()), &id))
        handler.DeInit(image.data(), 0, &id);
    if (AnimAssetHandler::GetAnimData(key) != nullptr)
        std::abort();
    // The image is read, never written.
    if (image != before)
        std::abort();
    return 0;
}
