// The bytes first as the save file "VORLAINE0" on the simulated flash, read by
// one boot-up check of the game's memory-card interface (the library's passes
// run in the main thread's yield, every question answered in turn with option
// 1 and option 2): the check must complete within its frames and leave the
// library idle. Then the save's pictures: the same bytes as "ICO" assets of
// arbitrary names and sizes registered through the asset handler, and the
// banner description picked from the registry. Names are kept to 31
// characters and every frame or banner image the description holds is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/nand/NAND.h"
#include "platform/nand/NANDFileOps.h"
#include "platform/os/OSTime.h"
#include "storage/ICOAssetHandler.h"
#include "storage/Icon.h"
#include "storage/VrelmcGame.h"
#include "storage/lib/cmn/McTaskManager.h"
#include "storage/lib/cmn/MemcardInterfaceImpl.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/storage/StorageHeap.h"
#include "tests/storage/lib/SaveFixture.h"
#include "tests/storage/lib/TestThreads.h"

namespace
{

const char16_t* Text(int)
{
    return u"%1 %2 %3 %4";
}

void RunPasses(int)
{
    for (int i = 0; i < 8; ++i)
        Vrelmc::REVInterface::RunOnePass();
}

class FuzzGame final : public NStorage::VrelmcGame
{
public:
    void SetSystemInterface(Vrelmc::SystemInterface& system, KESTRA::MEMCARD::SInitParams& params) override
    {
        VrelmcGame::SetSystemInterface(system, params);
        system.mThread = &manual;
        system.mMutex = &mutex;
    }
    // The console's menus would end the program: the check ends here.
    void ReturnToMenuScreen(VrelmcIface::TaskResult, VrelmcIface::CardStatus) override { left = true; }
    void Platform_ExitToCardManager(VrelmcIface::BootupCheckResults) override { left = true; }

    ManualThread manual;
    SharedMutex mutex;
    bool left = false;
};

void BootUpFrom(const uint8_t* data, size_t size)
{
    static SaveFixture::TestAllocator s_Heap(131072);
    static FuzzGame* s_Game = []
    {
        OSUseSteppedClock(true);
        NANDTestSetFolder("/fuzz/flash");
        auto* game = new FuzzGame;
        game->SetLibraryHeap(&s_Heap);
        game->SetYield(&RunPasses);
        KESTRA::MEMCARD::SInitParams params;
        params.pGameTitle = u"Title";
        params.pTypeName = u"Profile";
        params.pContentName = u"Profile";
        params.m_pfnPlatformLocaleGetStrCallback = &Text;
        game->Init(params);
        return game;
    }();
    if (s_Game->m_Memcard == nullptr)
        return;
    // The heap lives for the whole run: its record of blocks stays one input's.
    s_Heap.ForgetHistory();
    auto sim = std::make_unique<NANDHost::SimFileOps>();
    sim->PutFile("VORLAINE0", std::vector<u8>(data, data + size));
    NANDHostUseFileOps(sim.get());
    NANDInit();
    s_Game->left = false;
    s_Game->TASK_BootupCheck();
    VrelmcIface::MessageChoices next = VrelmcIface::CHOICE_OPTION1;
    for (int frame = 0; frame < 4000 && !s_Game->m_TaskBootupCheck.m_bCompleted && !s_Game->left; ++frame)
    {
        if (s_Game->m_TRCMessages.m_bWaitingForResponse)
        {
            s_Game->SelectOption(next);
            next = next == VrelmcIface::CHOICE_OPTION1 ? VrelmcIface::CHOICE_OPTION2
                                                       : VrelmcIface::CHOICE_OPTION1;
        }
        OSAdvanceClock(OSMillisecondsToTicks(1000));
        s_Game->Update();
    }
    if (!s_Game->m_TaskBootupCheck.m_bCompleted && !s_Game->left)
        std::abort();
    for (int frame = 0; frame < 50 && !s_Game->m_Memcard->mImpl->GetTaskManager()->IsIdle(); ++frame)
    {
        OSAdvanceClock(OSMillisecondsToTicks(1000));
        s_Game->Update();
    }
    if (!s_Game->left && !s_Game->m_Memcard->mImpl->GetTaskManager()->IsIdle())
        std::abort();
    NANDHostUseFileOps(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KESTRA::MEMCARD;
    BootUpFrom(data, size);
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
