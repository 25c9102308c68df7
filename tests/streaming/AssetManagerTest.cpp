#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{

using Log = std::vector<std::string>;

// Accepts whatever it is offered and logs the sizes it is told. It does not read the data, so a
// test may hand it any address.
class Handler final : public cPloskAssetHandler
{
public:
    explicit Handler(Log* log, const char* tag = "h") : mLog(log), mTag(tag) {}
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Relocate(void*, u32 size, const cPloskFileIdentifier*) override
    {
        return Note("Relocate", size, mRelocates);
    }
    bool Init(void*, u32 size, const cPloskFileIdentifier*) override { return Note("Init", size, true); }
    bool DeInit(void*, u32 size, const cPloskFileIdentifier*) override { return Note("DeInit", size, true); }
    bool Delocate(void*, u32 size, const cPloskFileIdentifier*) override
    {
        return Note("Delocate", size, true);
    }
    // The answer Relocate gives. Set it to false before a load to have the handler refuse the
    // asset.
    bool mRelocates = true;

private:
    bool Note(const char* what, u32 size, bool answer)
    {
        // An entry is tag, call and size, for example "h Relocate 6".
        mLog->push_back(std::string(mTag) + " " + what + " " + std::to_string(size));
        return answer;
    }
    // Not owned: the log must outlive the handler.
    Log* mLog;
    const char* mTag;
};

// Logs the text found at the data address as well as the size, so an entry shows which copy of an
// asset the client was told about.
class Client final : public cPloskAssetClient
{
public:
    explicit Client(Log* log, const char* tag) : mLog(log), mTag(tag) {}
    bool OnLoad(void* data, u32 size, const cPloskFileIdentifier*) override
    {
        return Note("OnLoad", data, size);
    }
    bool OnUnLoad(void* data, u32 size, const cPloskFileIdentifier*) override
    {
        return Note("OnUnLoad", data, size);
    }
    bool OnRelocate(void* data, u32 size, const cPloskFileIdentifier*) override
    {
        return Note("OnRelocate", data, size);
    }

private:
    bool Note(const char* what, void* data, u32 size)
    {
        // The data is read as a C string, so it must be non-null and terminated: mFirst with size
        // 6 gives "before OnLoad first 6".
        mLog->push_back(std::string(mTag) + " " + what + " " + static_cast<const char*>(data) + " " +
                        std::to_string(size));
        return true;
    }
    Log* mLog;
    const char* mTag;
};

class AssetManager : public testing::Test
{
protected:
    void SetUp() override
    {
        gPloskAssetManager.Init(nullptr);
        gPloskAssetList.Init();
    }
    void TearDown() override
    {
        // The handlers and clients local to the test body are already destroyed here, while the
        // two globals live on and may still refer to them.
        gPloskAssetManager.Init(nullptr);
        gPloskAssetList.Init();
    }
    static cPloskFileIdentifier Id(const char* name, const char* ext)
    {
        cPloskFileIdentifier id;
        id.SetFileName(name, ext);
        return id;
    }
    Log mLog;
    // Two distinct addresses stand for two loaded files. The usual sizes count the terminator: 5 +
    // 1 = 6 for "first" and 6 + 1 = 7 for "second".
    char mFirst[8] = "first";
    char mSecond[8] = "second";
};

TEST_F(AssetManager, HandlersAndClientsAreToldOfLoadAndUnloadInOrder)
{
    Handler handler(&mLog);
    gPloskAssetManager.AssetHandlerAdd(&handler, "TGA");
    Client before(&mLog, "before"), after(&mLog, "after");
    const cPloskFileIdentifier id = Id("Textures/Wall.TGA", "TGA");
    // Nothing is loaded under this name yet. The client is accepted all the same and waits,
    // unloaded, for a load.
    EXPECT_TRUE(gPloskAssetManager.AssetClientAdd(&before, &id));
    EXPECT_FALSE(before.IsLoaded());
    EXPECT_TRUE(gPloskAssetManager.AssetLoad(mFirst, 6, &id));
    // The asset is loaded already, so the client hears OnLoad during this call and has its data on
    // return.
    EXPECT_TRUE(gPloskAssetManager.AssetClientAdd(&after, &id));
    EXPECT_EQ(after.mpData, mFirst);
    EXPECT_EQ(after.mSize, 6u);
    // The size passed is 6, yet handlers and clients are told 0 on an unload, as the log shows.
    gPloskAssetManager.AssetUnLoad(mFirst, 6, &id);
    // On a load the handler goes first, so clients see finished data; on an unload the clients let
    // go before the handler takes the data down. "after" joined last and stands at the head, so it
    // hears the unload first.
    EXPECT_EQ(mLog, (Log{"h Relocate 6", "h Init 6", "before OnLoad first 6", "after OnLoad first 6",
                         "after OnUnLoad first 0", "before OnUnLoad first 0", "h DeInit 0", "h Delocate 0"}));
    EXPECT_FALSE(before.IsLoaded());
    // The clients keep the record waiting for a later load.
    mLog.clear();
    // A different directory and different case still name the same record, since "Wall" and "WALL"
    // agree as base names.
    const cPloskFileIdentifier sameFile = Id("other/WALL.tga", "TGA");
    EXPECT_TRUE(gPloskAssetManager.AssetLoad(mSecond, 7, &sameFile));
    EXPECT_EQ(mLog, (Log{"h Relocate 7", "h Init 7", "after OnLoad second 7", "before OnLoad second 7"}));
    // Waiting clients keep a record alive, so both must leave before the unload can bring the
    // count to 0.
    gPloskAssetManager.AssetClientRemove(&before);
    gPloskAssetManager.AssetClientRemove(&after);
    gPloskAssetManager.AssetUnLoad(mSecond, 0, &id);
    EXPECT_EQ(gPloskAssetList.mCount, 0u);
}

// Clients leave their asset's list from any place in it, the list stays whole:
// a load afterwards reaches exactly those still listed, newest first.
TEST_F(AssetManager, ClientsLeaveFromAnyPlaceOfTheList)
{
    const cPloskFileIdentifier id = Id("Models/Board.JX3", "JX3");
    const struct
    {
        std::vector<int> removed; // by index of a, b, c, d (d added last: first)
        Log told;
    } cases[] = {
        {{1}, {"d OnLoad first 6", "c OnLoad first 6", "a OnLoad first 6"}},
        {{3}, {"c OnLoad first 6", "b OnLoad first 6", "a OnLoad first 6"}},
        {{0}, {"d OnLoad first 6", "c OnLoad first 6", "b OnLoad first 6"}},
        {{3, 0, 2}, {"b OnLoad first 6"}},
        {{1, 2, 0, 3}, {}},
    };
    for (const auto& c : cases)
    {
        // The clients live for one pass of the loop while the list is global, so each pass has to
        // take them all out again.
        Client a(&mLog, "a"), b(&mLog, "b"), cc(&mLog, "c"), d(&mLog, "d");
        Client* clients[] = {&a, &b, &cc, &d};
        for (Client* client : clients)
            ASSERT_TRUE(gPloskAssetManager.AssetClientAdd(client, &id));
        // Removal follows the listed order. With {3, 0, 2} the list d c b a loses its head d, then
        // its tail a, then c, which has become the head, and b remains.
        for (int i : c.removed)
            gPloskAssetManager.AssetClientRemove(clients[i]);
        mLog.clear();
        EXPECT_TRUE(gPloskAssetManager.AssetLoad(mFirst, 6, &id));
        EXPECT_EQ(mLog, c.told) << c.removed.size();
        // This repeats the removal for clients that have already left, which must do no harm: in
        // the first case b is removed twice.
        for (Client* client : clients)
            gPloskAssetManager.AssetClientRemove(client);
        gPloskAssetManager.AssetUnLoad(mFirst, 0, &id);
        EXPECT_EQ(gPloskAssetList.mCount, 0u);
        mLog.clear();
    }
}

TEST_F(AssetManager, ARefusedAssetStaysUnloadedAndAnUnhandledOneIsRaw)
{
    Handler handler(&mLog);
    handler.mRelocates = false;
    gPloskAssetManager.AssetHandlerAdd(&handler, "JX3");
    Client c(&mLog, "c");
    const cPloskFileIdentifier model = Id("Hero.JX3", "JX3");
    // Relocate answers false, so the load fails and Init is not reached.
    EXPECT_FALSE(gPloskAssetManager.AssetLoad(mFirst, 6, &model));
    // Attaching to a refused asset succeeds, but the client stays unloaded and is told nothing.
    EXPECT_TRUE(gPloskAssetManager.AssetClientAdd(&c, &model));
    EXPECT_FALSE(c.IsLoaded());
    gPloskAssetManager.AssetClientRemove(&c);
    gPloskAssetManager.AssetUnLoad(mFirst, 6, &model);
    EXPECT_EQ(mLog, (Log{"h Relocate 6"})) << "no Init, no client told, no DeInit";

    mLog.clear();
    const cPloskFileIdentifier raw = Id("Notes.TXT", "TXT");
    // No handler is registered for TXT. The load still succeeds and clients get the bytes as they
    // are.
    EXPECT_TRUE(gPloskAssetManager.AssetLoad(mSecond, 7, &raw));
    EXPECT_TRUE(gPloskAssetManager.AssetClientAdd(&c, &raw));
    EXPECT_EQ(mLog, (Log{"c OnLoad second 7"}));
    // A reload tells this one client OnUnLoad and then OnLoad for data that stays loaded, so the
    // size is 7 both times and not 0.
    gPloskAssetManager.AssetClientReload(&c);
    EXPECT_EQ(mLog.back(), "c OnLoad second 7");
    EXPECT_EQ(mLog[1], "c OnUnLoad second 7");
    gPloskAssetManager.AssetClientRemove(&c);
    gPloskAssetManager.AssetUnLoad(mSecond, 0, &raw);
    // This also covers the refused model: its record has gone too.
    EXPECT_EQ(gPloskAssetList.mCount, 0u);
}

TEST_F(AssetManager, ASecondCopyIsADuplicateAndClientsMoveBetweenCopies)
{
    Client old(&mLog, "old"), fresh(&mLog, "new");
    const cPloskFileIdentifier id = Id("Font.TTF", "TTF");
    EXPECT_TRUE(gPloskAssetManager.AssetLoad(mFirst, 6, &id));
    EXPECT_TRUE(gPloskAssetManager.AssetClientAdd(&old, &id));
    // The same identifier with another address becomes a duplicate. The first copy stays the main
    // record, and "old" stays attached to it.
    EXPECT_TRUE(gPloskAssetManager.AssetLoad(mSecond, 7, &id));
    EXPECT_EQ(gPloskAssetList.mDuplicateCount, 1u);
    EXPECT_TRUE(gPloskAssetManager.AssetClientAdd(&fresh, &id));
    EXPECT_EQ(fresh.mpData, mSecond) << "new clients attach to the most recent copy";

    // The address picks the copy to unload, since both copies share one identifier.
    gPloskAssetManager.AssetUnLoad(mFirst, 0, &id);
    EXPECT_EQ(old.mpData, mSecond);
    EXPECT_EQ(gPloskAssetList.mDuplicateCount, 0u) << "the duplicate took the main record's place";
    gPloskAssetManager.AssetUnLoad(mSecond, 0, &id);
    // The first copy's clients hear it go, then move (to the head of the other list).
    EXPECT_EQ(mLog, (Log{"old OnLoad first 6", "new OnLoad second 7", "old OnUnLoad first 0",
                         "old OnRelocate second 7", "old OnUnLoad second 0", "new OnUnLoad second 0"}));
    // With no copy left to move to, the client's pointer is cleared although it is still attached.
    EXPECT_EQ(old.mpData, nullptr);
    gPloskAssetManager.AssetClientRemove(&old);
    gPloskAssetManager.AssetClientRemove(&fresh);
    EXPECT_EQ(gPloskAssetList.mCount, 0u);
    gPloskAssetManager.AssetUnLoad(mSecond, 0, &id); // gone: nothing
}

TEST_F(AssetManager, NamesDecideBetweenEqualHashes)
{
    // The overloads used here take the name hash as given, so a collision can be set up without
    // searching for two names that really collide.
    cPloskFileIdentifier a, b, c, nameless;
    a.SetFileName("dir/Door.TGA", 0x1234u, "TGA");
    b.SetFileName("Gate.TGA", 0x1234u, "TGA");
    c.SetFileName("other\\DOOR.tga", 0x1234u, "TGA");
    nameless.SetFileName(0x1234u, "TGA");
    EXPECT_TRUE(gPloskAssetManager.AssetLoad(mFirst, 1, &a));
    EXPECT_TRUE(gPloskAssetManager.AssetLoad(mSecond, 2, &b));
    EXPECT_EQ(gPloskAssetList.mCount, 2u) << "equal hashes, different base names";
    EXPECT_EQ(gPloskAssetManager.Find(c)->mpData, mFirst) << "case does not count";
    // An identifier without a name has only its hashes to compare and matches on them. Which of
    // the two records it finds is left open.
    EXPECT_NE(gPloskAssetManager.Find(nameless), nullptr);
    EXPECT_EQ(gPloskAssetManager.Find(b)->mpData, mSecond);
}

TEST_F(AssetManager, BucketsSpillOverAndAFullTableIsReportedWithoutOverwriting)
{
    // Name hashes (i * 256 + 1) << 4 with extension hash 0 all fall in bucket 1.
    std::vector<cPloskFileIdentifier> ids(cPloskAssetList::kRecords + 1);
    static char data[cPloskAssetList::kRecords + 1];
    for (u32 i = 0; i < ids.size(); ++i)
    {
        // The hash is i * 4096 + 16, so 16, 4112, 8208 and so on. The values stay distinct while i
        // is below 2^20, where the shift would start to drop the top bits.
        ids[i].SetFileName((i * 256u + 1u) << 4, "");
    }
    for (u32 i = 0; i < cPloskAssetList::kRecords; ++i)
    {
        // One bucket gets every asset, so the table can fill up only by spilling into the others.
        ASSERT_TRUE(gPloskAssetManager.AssetLoad(&data[i], 1, &ids[i])) << i;
    }
    EXPECT_EQ(gPloskAssetList.mCount, cPloskAssetList::kRecords);
    EXPECT_FALSE(gPloskAssetManager.AssetLoad(&data[cPloskAssetList::kRecords], 1, &ids.back()));
    // A sample of the records still leads to its own data after the refused load.
    for (u32 i = 0; i < cPloskAssetList::kRecords; i += 97)
    {
        ASSERT_NE(gPloskAssetManager.Find(ids[i]), nullptr) << i;
        EXPECT_EQ(gPloskAssetManager.Find(ids[i])->mpData, &data[i]);
    }
    for (u32 i = 0; i < cPloskAssetList::kRecords; ++i)
    {
        gPloskAssetManager.AssetUnLoad(&data[i], 0, &ids[i]);
    }
    EXPECT_EQ(gPloskAssetList.mCount, 0u);
    for (u32 b = 0; b < cPloskAssetList::kBuckets; ++b)
    {
        // An emptied bucket must point back at its own first slot, here b * kBucketSize; spilled
        // entries must not leave it further on.
        EXPECT_EQ(gPloskAssetList.mLastEntryInBucket[b], b * cPloskAssetList::kBucketSize) << b;
    }

    cPloskFileIdentifier empty;
    empty.SetFileName(".TGA", "TGA");
    EXPECT_FALSE(gPloskAssetManager.AssetLoad(mFirst, 1, &empty)) << "a name hash of 0 would read as free";
    EXPECT_EQ(gPloskAssetList.mCount, 0u);
}

TEST_F(AssetManager, DuplicatesRunOutWithAReport)
{
    const cPloskFileIdentifier id = Id("Same.BNK", "BNK");
    // One main record plus kDuplicates duplicates fit, and the last element is the load that must
    // be refused.
    static char data[cPloskAssetList::kDuplicates + 2];
    for (u32 i = 0; i < cPloskAssetList::kDuplicates + 1; ++i)
    {
        ASSERT_TRUE(gPloskAssetManager.AssetLoad(&data[i], 1, &id)) << i;
    }
    EXPECT_FALSE(gPloskAssetManager.AssetLoad(&data[cPloskAssetList::kDuplicates + 1], 1, &id));
    EXPECT_EQ(gPloskAssetList.mDuplicateCount, cPloskAssetList::kDuplicates);
    // Unloading starts with the oldest copy, the main record, while its duplicates are still
    // listed.
    for (u32 i = 0; i < cPloskAssetList::kDuplicates + 1; ++i)
    {
        gPloskAssetManager.AssetUnLoad(&data[i], 0, &id);
    }
    EXPECT_EQ(gPloskAssetList.mCount, 0u);
    EXPECT_EQ(gPloskAssetList.mDuplicateCount, 0u);
}

} // namespace
