// "ANIM" files from arbitrary bytes. Read on their own, an accepted file's
// channels carry names that end inside their copies and every curve evaluates
// at times drawn from the input (inside, before and after its keys) without
// reading past its keys; offered to the animation handler under a file name,
// a refused file leaves nothing behind and an accepted one goes when it is
// unloaded. The version is a float, which the fuzzer's comparisons do not
// see: half the inputs are laid out as a whole file (header, channels, names
// and curves from the input's values, then a few bytes changed or cut), so
// that the channels and keys are reached.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "hybrids/AnimCurves.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{

// A float from the input: mostly in a range, now and then any bits.
f32 Value(FuzzedDataProvider& in, f32 low, f32 high)
{
    if (in.ConsumeProbability<float>() < 0.05f)
        return Bytes::BitsToFloat(in.ConsumeIntegral<u32>());
    return in.ConsumeFloatingPointInRange(low, high);
}

// An "ANIM" file laid out from the input: 0 to 5 channels over 1 to 4 curves
// of up to 6 keys in time order, then up to 3 bytes changed and maybe cut.
std::vector<u8> ShapedFile(FuzzedDataProvider& in)
{
    const u32 channels = in.ConsumeIntegralInRange<u32>(0, 5);
    const u32 curves = in.ConsumeIntegralInRange<u32>(1, 4);
    Bytes::ByteWriter w;
    w.be32(kAnimMagic), w.befloat(1.0f), w.befloat(Value(in, -5.0f, 5.0f)), w.befloat(Value(in, 0.0f, 50.0f));
    w.be32(channels);
    w.zeros(std::size_t{channels} * AnimFile::kChannelSize);
    std::vector<u32> names;
    std::vector<std::string> texts;
    for (u32 i = 0; i < channels; ++i)
    {
        std::string text = in.ConsumeRandomLengthString(12);
        text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
        names.push_back(static_cast<u32>(w.tell()));
        w.bytes(text.c_str(), text.size() + 1);
        texts.push_back(std::move(text));
    }
    w.pad(4);
    std::vector<u32> curveAt;
    for (u32 c = 0; c < curves; ++c)
    {
        curveAt.push_back(static_cast<u32>(w.tell()));
        const u32 keys = in.ConsumeIntegralInRange<u32>(0, 6);
        w.be32(keys);
        w.u8v(in.ConsumeBool() ? 1 : 0), w.u8v(in.ConsumeBool() ? 1 : 0);
        w.u8v(in.ConsumeIntegralInRange<u8>(0, 5)), w.u8v(in.ConsumeIntegralInRange<u8>(0, 5));
        w.zeros(AnimFile::kCurveSize - 8);
        f32 time = Value(in, -10.0f, 10.0f);
        for (u32 k = 0; k < keys; ++k)
        {
            time += Value(in, 0.0f, 5.0f);
            w.befloat(time), w.befloat(Value(in, -100.0f, 100.0f));
            for (int t = 0; t < 4; ++t)
                w.befloat(Value(in, -10.0f, 10.0f));
        }
    }
    std::vector<u8> out = w.take();
    for (u32 i = 0; i < channels; ++i)
    {
        const std::size_t at = AnimFile::kHeaderSize + std::size_t{i} * AnimFile::kChannelSize;
        Bytes::StoreBE32(out.data() + at, names[i]);
        Bytes::StoreBE32(out.data() + at + 4, ELFHASH::BuildHash(texts[i].c_str()));
        Bytes::StoreBE32(out.data() + at + 8, curveAt[in.ConsumeIntegralInRange<u32>(0, curves - 1)]);
    }
    for (u32 n = in.ConsumeIntegralInRange<u32>(0, 3); n > 0; --n)
        out[in.ConsumeIntegralInRange<std::size_t>(0, out.size() - 1)] = in.ConsumeIntegral<u8>();
    if (in.ConsumeProbability<float>() < 0.1f)
        out.resize(in.ConsumeIntegralInRange<std::size_t>(0, out.size()));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so a read past the asset's end is caught.
    std::vector<u8> image;
    if (size > 0 && (data[0] & 1u) != 0)
    {
        FuzzedDataProvider in(data + 1, size - 1);
        image = ShapedFile(in);
    }
    else
    {
        image.assign(data, data + size);
    }
    size = image.size();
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
