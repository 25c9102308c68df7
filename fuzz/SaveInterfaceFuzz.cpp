// The save's pictures from the disc: "ICO" assets of arbitrary names and sizes
// registered through the asset handler, then the banner description picked
// from the registry. Names are kept to 31 characters and every frame or banner
// image the description holds is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "storage/ICOAssetHandler.h"
#include "storage/Icon.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/storage/StorageHeap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KESTRA::MEMCARD;
    StorageHeap heap;
    std::vector<std::vector<uint8_t>> assets;
    std::vector<std::string> names;
    {
        Icon icons(&heap);
        // Each record: a length byte, that many name bytes, a 16-bit size.
        size_t at = 0;
        while (at < size && assets.size() < 24)
        {
            const size_t length = data[at++];
            const size_t taken = length < size - at ? length : size - at;
            names.emplace_back(reinterpret_cast<const char*>(data + at), taken);
            at += taken;
            u32 bytes = 0;
            if (at + 2 <= size)
            {
                bytes = static_cast<u32>(data[at] << 8 | data[at + 1]) % 30000u;
                at += 2;
            }
            assets.emplace_back(bytes);
            cPloskFileIdentifier id;
            id.mpFileName = names.back().c_str();
            cICOAssetHandler::GetSingleton()->Init(assets.back().data(), bytes, &id);
        }
        Vrelmc::REVIconDataInfo frames;
        Vrelmc::REVBannerDataInfo banner;
        VrelmcIface::REVSaveBanner save;
        icons.SetUpPictures(frames, banner, save, u"Title", u"Comment");
        if (frames.numIconFrames < 0 || frames.numIconFrames > Vrelmc::kMaxIconFrames)
            std::abort();
        for (int i = 0; i < frames.numIconFrames; ++i)
        {
            const std::string name = "icon" + std::to_string(i + 1) + ".ico";
            const SIconData* entry = icons.getIcon(name.c_str());
            if (entry == nullptr || entry->mIconDataSize < kIconFrameBytes ||
                frames.imageData[i] != reinterpret_cast<const u16*>(entry->mIconData))
                std::abort();
        }
        if (banner.imageData != nullptr && icons.getIcon("banner.ico")->mIconDataSize < kBannerImageBytes)
            std::abort();
        for (const std::string& name : names)
        {
            if (const SIconData* entry = icons.getIcon(name.c_str()))
                if (std::strlen(entry->mName) > SIconData::kMaxName)
                    std::abort();
        }
        for (size_t i = 0; i < assets.size(); i += 2)
            cICOAssetHandler::GetSingleton()->DeInit(assets[i].data(), 0, nullptr);
    }
    if (heap.LiveBlocks() != 0)
        std::abort();
    return 0;
}
