/*
 * Drives KyvLoader by hand through the life of a file. Load queues a name, Update asks the host
 * for it, Disc plays the host's answer through Complete, and a later Update links the files whose
 * imports are ready. Releasing the last reference hands the data back, and Restored checks that it
 * is as it was before loading. Host calls are counted in the RecordingHost log, while loader
 * notices arrive in g_Notices through a global listener. A test has to hold a KyvFilePtr for as
 * long as it needs the file, because the loader's list does not keep a resolved one alive.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "tests/uiruntime/MovieFixtures.h"
#include "tests/uiruntime/RuntimeFixture.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/Movie/KyvCharacterAnimation.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

using namespace MovieFixtures;
using namespace KyvLayout;

namespace
{

// Character 1 is a shape and the import is bound to id 2, the slot the tests read back with
// CharacterAt(2) after linking.
KyvAsm::Movie Importer(const std::string& library, const std::string& exportName)
{
    KyvAsm::Movie m = KyvAsm::NewMovie(3);
    m.characters[1].kind = kShape;
    m.imports.push_back({library, exportName, 2});
    return m;
}

KyvAsm::Movie Exporter(const std::string& exportName)
{
    KyvAsm::Movie m = KyvAsm::NewMovie(2);
    m.characters[1].kind = kShape;
    m.exports.push_back({exportName, 1});
    return m;
}

// Compares the whole logged text, arguments included, so "pfnFreeAnimation(0x10)" does not count a
// call with another argument.
int Count(const std::string& call)
{
    const auto& calls = RecordingHost::Get().calls;
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Notice kinds in order of arrival. It is global because the listener is a lambda without
// captures. In these tests 1 follows accepted data, and 3 follows a release, a refusal or a
// cancel.
std::vector<int> g_Notices;

class LoaderTest : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        g_Notices.clear();
        KyvSetClipLoaderListener([](void*, const KyvClipLoaderNotice& n) { g_Notices.push_back(n.kind); },
                                 nullptr);
    }
    void TearDown() override
    {
        // The loader goes first, so files it still holds are released while the disc's data exists
        // and the listener is still set.
        loader.reset();
        KyvSetClipLoaderListener(nullptr, nullptr);
        disc.files.clear();
        RuntimeFixture::TearDown();
    }
    // Held by pointer so that a test can destroy the loader early, while file references are still
    // out or after they are gone.
    std::unique_ptr<KyvLoader> loader = std::make_unique<KyvLoader>();
    Disc disc;
};

} // namespace

TEST(KyvLoaderNames, NamesCompareByLengthWithLettersAndSlashesFolded)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    // Folding stops at letters and slashes: "m_nu" and "m-nu" have equal length and still differ.
    // A null second name is unequal, not an error.
    for (const Case& c :
         {Case{"menu", "MENU", true}, Case{"ui\\menu", "UI/Menu", true}, Case{"menu", "menus", false},
          Case{"menu", nullptr, false}, Case{"m_nu", "m-nu", false}, Case{"", "", true}})
        EXPECT_EQ(KyvLoader::FileNameCompare(c.a, c.b), c.same) << c.a << " / " << (c.b ? c.b : "null");
}

TEST_F(LoaderTest, AFileIsAskedForOnceLoadedLinkedAndHandedBackRestored)
{
    disc.Add("menu", Exporter("Thing"));
    // Load only makes the record and queues it; the host hears nothing until Update. The second
    // spelling finds the same record instead of adding one.
    KyvFilePtr file = loader->Load("ui/menu");
    EXPECT_EQ(loader->Load("UI\\MENU"), file);
    EXPECT_EQ(file->GetState(), KyvFile::Queued);
    file->SetMovieClipLoader(Str("loader"));
    loader->Update();
    // A second Update while the host still owes its answer must not ask again, hence the count of
    // 1 below.
    loader->Update();
    EXPECT_EQ(Count("pfnLoadAnimation(\"ui/menu\")"), 1);
    EXPECT_EQ(file->GetState(), KyvFile::WaitingForData);
    EXPECT_FALSE(loader->IsLoaded("ui/menu"));

    // The second argument is the disc's key, not the loader's name: the file is "ui/menu", its
    // data is stored under "menu".
    ASSERT_TRUE(disc.Complete(file.get(), "menu"));
    EXPECT_EQ(file->GetState(), KyvFile::WaitingForImports);
    EXPECT_EQ(file->GetPrevState(), KyvFile::WaitingForData);
    // The constant table goes back as soon as the data is accepted. The animation is freed only
    // with the file's last reference.
    EXPECT_EQ(Count("pfnFreeConstantTable()"), 1);
    EXPECT_EQ(g_Notices, std::vector<int>{1});
    EXPECT_FALSE(disc.Complete(file.get(), "menu")); // a second answer is ignored
    EXPECT_EQ(Count("pfnFreeConstantTable()"), 1);
    // Even a file without imports needs one more Update to become Resolved; accepting the data
    // does not link it.
    loader->Update();
    EXPECT_EQ(file->GetState(), KyvFile::Resolved);
    EXPECT_TRUE(loader->IsLoaded("UI/MENU"));
    EXPECT_NE(file->FindExport("Thing"), 0u);

    file = KyvFilePtr();
    EXPECT_EQ(loader->Count(), 0u);
    EXPECT_TRUE(disc.Restored("menu"));
    EXPECT_EQ(Count("pfnFreeAnimation(0x10)"), 1);
    EXPECT_EQ(g_Notices, (std::vector<int>{1, 3}));
}

TEST_F(LoaderTest, ARefusedPairGoesBackUntouchedAndTheRecordLeaves)
{
    KyvAsm::Movie bad = Exporter("Thing");
    // The zero frame time is what gets this movie refused; the rest is the same exporter the other
    // tests load successfully.
    bad.frameTime = 0;
    disc.Add("bad", bad);
    KyvFilePtr file = loader->Load("bad");
    file->SetMovieClipLoader(Str("loader"));
    loader->Update();
    EXPECT_FALSE(disc.Complete(file.get(), "bad"));
    // The loader no longer lists the record, but file still holds it, so its state can be read.
    EXPECT_EQ(file->GetState(), KyvFile::Invalid);
    EXPECT_FALSE(loader->findFile("bad"));
    EXPECT_EQ(Count("pfnFreeConstantTable()"), 1);
    EXPECT_EQ(Count("pfnFreeAnimation(0x10)"), 1);
    EXPECT_EQ(g_Notices, std::vector<int>{3});
    EXPECT_TRUE(disc.Restored("bad"));
    EXPECT_GE(KyvLimitHits(KyvLimit_MovieRefused), 1u);
    loader.reset(); // the refused record outlives its loader
    file = KyvFilePtr();
}

TEST_F(LoaderTest, AnImportingFileLinksAfterItsImportInTheSameUpdate)
{
    disc.Add("main", Importer("library", "Thing"));
    disc.Add("library", Exporter("Thing"));
    KyvFilePtr main = loader->Load("main");
    loader->Update();
    ASSERT_TRUE(disc.Complete(main.get(), "main"));
    // The import queued the library; it is asked for at the next update.
    KyvFilePtr library = loader->findFile("library");
    ASSERT_TRUE(library);
    EXPECT_EQ(library->GetState(), KyvFile::Queued);
    // This Update asks for the library. main stays where it is, because its import has no data to
    // link against yet.
    loader->Update();
    EXPECT_EQ(main->GetState(), KyvFile::WaitingForImports);
    ASSERT_TRUE(disc.Complete(library.get(), "library"));
    std::vector<std::string> linked;
    loader->pNotifyContext = &linked;
    loader->pfnNotify = [](void* c, const KyvFilePtr& f)
    { static_cast<std::vector<std::string>*>(c)->push_back(f->GetName().c_str()); };
    // One Update links both, library first, since main's slot is filled from the library's
    // exports. The notify order records exactly that.
    loader->Update();
    EXPECT_EQ(linked, (std::vector<std::string>{"library", "main"}));
    const KyvStreamImage img{main->Data(), OSHostToConsole(main->mKyvData), {}};
    EXPECT_EQ(KyvCharacterAnimation(img, main->GetMainCharacter()).CharacterAt(2),
              library->FindExport("Thing"));
    main = KyvFilePtr();
    library = KyvFilePtr();
    EXPECT_EQ(loader->Count(), 0u);
    EXPECT_TRUE(disc.Restored("main"));
    EXPECT_TRUE(disc.Restored("library"));
}

TEST_F(LoaderTest, AMissingExportLeavesANullSlot)
{
    disc.Add("main", Importer("library", "Absent"));
    disc.Add("library", Exporter("Thing"));
    KyvFilePtr main = loader->Load("main");
    loader->Update();
    ASSERT_TRUE(disc.Complete(main.get(), "main"));
    KyvFilePtr library = loader->findFile("library");
    loader->Update();
    ASSERT_TRUE(disc.Complete(library.get(), "library"));
    loader->Update();
    // An import that finds no export does not hold the file back. It resolves with 0 in the slot,
    // so whoever reads characters has to expect 0.
    EXPECT_EQ(main->GetState(), KyvFile::Resolved);
    const KyvStreamImage img{main->Data(), OSHostToConsole(main->mKyvData), {}};
    EXPECT_EQ(KyvCharacterAnimation(img, main->GetMainCharacter()).CharacterAt(2), 0u);
}

namespace
{
// Lets the lambda below reach the fixture's disc, as a lambda with captures cannot become a plain
// function pointer. It must be set before Update runs.
Disc* g_pDisc = nullptr;
}

TEST_F(LoaderTest, ASynchronousHostRestartsTheWalkAndNoFileIsAskedTwice)
{
    disc.Add("main", Importer("library", "Thing"));
    disc.Add("library", Exporter("Thing"));
    g_pDisc = &disc;
    const auto saved = gKyvFuncs.pfnLoadAnimation;
    // Complete runs inside the request, so the import queues "library" while Update is still
    // walking its files. The single Update below therefore asks for main, then library, and links
    // both.
    gKyvFuncs.pfnLoadAnimation = [](const char* name, KyvFile* file)
    {
        RecordingHost::Get().Log(std::string("ask ") + name);
        (void)g_pDisc->Complete(file, name);
    };
    KyvFilePtr main = loader->Load("main");
    loader->Update();
    gKyvFuncs.pfnLoadAnimation = saved;
    EXPECT_EQ(Count("ask main"), 1);
    EXPECT_EQ(Count("ask library"), 1);
    EXPECT_EQ(main->GetState(), KyvFile::Resolved);
    EXPECT_TRUE(loader->IsLoaded("library"));
}

TEST_F(LoaderTest, AnImportCycleLinksNothingAndCancelsOnce)
{
    disc.Add("a", Importer("b", "Thing"));
    KyvAsm::Movie b = Importer("a", "Thing");
    // With this export a's import could be met, so only the cycle blocks it. That a exports
    // nothing is no obstacle, since a missing export just leaves a null slot.
    b.exports.push_back({"Thing", 1});
    disc.Add("b", b);
    KyvFilePtr a = loader->Load("a");
    loader->Update();
    ASSERT_TRUE(disc.Complete(a.get(), "a"));
    KyvFilePtr fb = loader->findFile("b");
    loader->Update();
    ASSERT_TRUE(disc.Complete(fb.get(), "b"));
    loader->Update();
    loader->Update();
    EXPECT_EQ(a->GetState(), KyvFile::WaitingForImports);
    EXPECT_EQ(fb->GetState(), KyvFile::WaitingForImports);
    a->SetMovieClipLoader(Str("la"));
    fb->SetMovieClipLoader(Str("lb"));
    // Cancelling a also reaches b through the import, and b leads back to a. Two notices, not
    // more, show that the walk visits each file once.
    loader->CancelPreloadedAnimation("a");
    EXPECT_EQ(g_Notices, (std::vector<int>{3, 3}));
    a = KyvFilePtr();
    fb = KyvFilePtr();
    loader.reset(); // the cycle's references are released with the loader
    EXPECT_TRUE(disc.Restored("a"));
    EXPECT_TRUE(disc.Restored("b"));
    EXPECT_EQ(Count("pfnFreeAnimation(0x10)"), 2);
}

TEST_F(LoaderTest, The129thLiveFileIsRefused)
{
    // The pointers must be kept: a file whose last reference goes leaves the list, and the cap
    // would never be reached.
    std::vector<KyvFilePtr> held;
    for (u32 i = 0; i < KyvLoader::kMaxFiles; ++i)
    {
        std::string name = "f";
        name += std::to_string(i);
        held.push_back(loader->Load(JxStringC(name.c_str())));
        ASSERT_TRUE(held.back());
    }
    EXPECT_FALSE(loader->Load("one-more"));
    EXPECT_TRUE(loader->Load("f7")); // a listed file is still found
    EXPECT_GE(KyvLimitHits(KyvLimit_FileCap), 1u);
}
