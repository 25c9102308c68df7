// The save library core over a test flash memory, a plain allocator, the test
// thread services and a text table, for one test. On the manual thread the
// test runs the task thread's passes itself; on the real one the library's own
// thread runs them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/lib/cmn/VrelmcIface.h"
#include "storage/lib/rev/REVInterface.h"
#include "storage/lib/rev/VrelmcMemory.h"
#include "tests/platform/nand/TestFlash.h"
#include "tests/storage/lib/SaveFixture.h"
#include "tests/storage/lib/TestThreads.h"

// The game's banner has this many icon frames (for the space check).
inline void SetBannerFrames(int frames)
{
    static Vrelmc::REVIconDataInfo s_Icons;
    static VrelmcIface::REVSaveBanner s_Banner;
    s_Icons.numIconFrames = frames;
    s_Banner.mIconDataInfo = &s_Icons;
    VrelmcIface::GameInfo info(u"Title", 1, false, &s_Banner);
}

// A wide text for comparisons; "(null)" for none.
inline std::u16string Wide(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string(u"(null)");
}

// The host's texts of the guideline messages: ids not in the table have none.
class TestTexts
{
public:
    static std::map<int, std::u16string>& Table()
    {
        static std::map<int, std::u16string> s_Table;
        return s_Table;
    }
    static const char16_t* Text(int id)
    {
        const auto it = Table().find(id);
        return it == Table().end() ? nullptr : it->second.c_str();
    }
    // Every guideline id reads "%1 %2 %3 %4", as the flows' tables are checked with.
    static void Arguments()
    {
        Table().clear();
        for (int id : {10, 11, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 34, 35, 37, 38, 46, 48, 49, 61, 62})
            Table()[id] = u"%1 %2 %3 %4";
        const std::pair<int, const char16_t*> words[] = {
            {32, u"block"},   {33, u"blocks"},   {40, u"yes"},      {41, u"no"},
            {42, u"menu"},    {43, u"continue"}, {44, u"retry"},    {47, u"delete"},
            {50, u"no save"}, {52, u"no load"},  {53, u"no delete"}};
        for (const auto& [id, text] : words)
            Table()[id] = text;
    }
};

class CoreFixture
{
public:
    explicit CoreFixture(bool realThread = false, u32 heapSize = 0,
                         TestFlash::Kind kind = TestFlash::Kind::Simulated)
        : flash(kind), allocator(heapSize)
    {
        if (TestTexts::Table().empty())
            TestTexts::Arguments();
        system.mAllocator = &allocator;
        system.mMutex = &mutex;
        system.mThread = realThread ? static_cast<Vrelmc::IThread*>(&real) : &manual;
        system.mGetStrCallback = &TestTexts::Text;
        core = static_cast<Vrelmc::REVInterface*>(Vrelmc::Interface::CreateInstance(system));
    }
    ~CoreFixture()
    {
        while (core != nullptr && core->Release() > 0)
        {
        }
        Vrelmc::SetMemAllocator(nullptr);
        Vrelmc::REVInterface::SetHostStep(nullptr);
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
        EXPECT_EQ(mutex.References(), 0);
    }
    CoreFixture(const CoreFixture&) = delete;
    CoreFixture& operator=(const CoreFixture&) = delete;

    // Manual thread: passes until a message is posted (collected and released
    // at once, as the test acts on it before the next pass) or the library
    // idles; false for neither within the passes.
    bool Next(Vrelmc::Message& message, int passes = 200, int elapsed = 0)
    {
        for (int i = 0; i < passes; ++i)
        {
            if (Vrelmc::Message* posted = core->GetMessage(elapsed))
            {
                message = *posted;
                Vrelmc::REVInterface::ReleaseMessage();
                return true;
            }
            if (!core->IsBusy())
                return false;
            Vrelmc::REVInterface::RunOnePass();
        }
        return false;
    }
    // Passes until the library idles, collecting every message on the way.
    std::vector<Vrelmc::Message> Drain(int passes = 1000)
    {
        std::vector<Vrelmc::Message> all;
        for (int i = 0; i < passes; ++i)
        {
            if (Vrelmc::Message* posted = core->GetMessage(0))
            {
                all.push_back(*posted);
                Vrelmc::REVInterface::ReleaseMessage();
                continue;
            }
            if (!core->IsBusy())
                break;
            Vrelmc::REVInterface::RunOnePass();
        }
        return all;
    }

    TestFlash flash;
    SaveFixture::TestAllocator allocator;
    SharedMutex mutex;
    ManualThread manual;
    RealThread real;
    Vrelmc::SystemInterface system;
    Vrelmc::REVInterface* core = nullptr;
};
