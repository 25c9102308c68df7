/*
 * Checks three parts of asset loading directly, without a disc or slots. A name such as
 * board~region.eu is filed under its base name while a registered variable has the given value.
 * The fixer manager works in steps: FixUp or FixDown asks for a direction and returns false,
 * Process carries the work on, and the same call repeated returns true once it is done. The
 * directory handler accepts an asset and leaves it alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "streaming/PloskAssetList.h"
#include "streaming/PloskFileIdentifier.h"
#include "streaming/StreamDataFixer.h"
#include "streaming/StreamDirectoryHandler.h"

namespace
{

// Holds only the hashes of its name and value. It is built from "Region" while the cases write
// region and REGION, so matching must not depend on case.
struct Variable final : IPloskAssetAlternateVariable
{
    Variable(const char* name, const char* value)
        : nameHash(ELFHASH::BuildHash(name)), valueHash(ELFHASH::BuildHash(value))
    {
    }
    u32 GetNameHash() const override { return nameHash; }
    u32 GetValueHash() const override { return valueHash; }
    u32 nameHash;
    u32 valueHash;
};

TEST(AlternateAssets, ADecoratedNameStandsUnderItsBaseWhileItsVariableHasThatValue)
{
    Variable region("Region", "eu");
    IPloskAssetAlternateVariable::Register(&region);
    IPloskAssetAlternateVariable::Register(&region); // once only
    const u32 stored = 0x1234u;
    const u32 board = cPloskFileIdentifier::HashBaseName("board");
    struct Case
    {
        const char* name;
        u32 nameHash;
        bool alternate;
    } cases[] = {
        {"tex/board~region.eu", board, true},
        {"tex\\board~REGION.EU", board, true},
        {"tex/board~region.us", stored, false},    // another value
        {"tex/board~season.eu", stored, false},    // no such variable
        {"tex/board~region", stored, false},       // no value
        {"tex/~region.eu", stored, false},         // no base
        {"tex/board.eu~region.eu", stored, false}, // the decoration must follow the base
        {"board", stored, false},
    };
    for (const Case& c : cases)
    {
        cPloskFileIdentifier id;
        // For tex\board~REGION.EU the folder is dropped, the base is board and Region has the
        // value eu, so the id takes the hash of board. When a condition fails, the id keeps the
        // hash passed in, 0x1234.
        id.SetFileName(c.name, stored, 7u);
        EXPECT_EQ(id.mNameHash, c.nameHash) << c.name;
        EXPECT_EQ(id.mAlternate, c.alternate) << c.name;
        EXPECT_EQ(id.mExtHash, 7u);
    }

    // The alternate matches the plain asset of its base name.
    cPloskFileIdentifier alternate, plain;
    alternate.SetFileName("tex/board~region.eu", stored, 7u);
    plain.SetFileName("board", board, 7u);
    EXPECT_TRUE(cPloskAssetList::Matches(alternate, plain));

    // The registry was given the address of a local variable, which has to leave it before the
    // test returns. One Unregister empties the list after two Register calls, so the second call
    // added no entry.
    IPloskAssetAlternateVariable::Unregister(&region);
    EXPECT_EQ(IPloskAssetAlternateVariable::spFirst, nullptr);
    cPloskFileIdentifier after;
    after.SetFileName("tex/board~region.eu", stored, 7u);
    EXPECT_EQ(after.mNameHash, stored);
    EXPECT_FALSE(after.mAlternate);
}

// Finishes after a given number of calls per direction and logs each call.
struct Fixer final : VOQ::iStreamDataFixer
{
    Fixer(std::string n, int calls, std::vector<std::string>& l) : name(std::move(n)), needed(calls), log(l)
    {
    }
    bool FixUp(VOQ::StreamBufferId id, int) override { return Step("up", id); }
    bool FixDown(VOQ::StreamBufferId id, int) override { return Step("down", id); }
    bool Step(const char* way, VOQ::StreamBufferId id)
    {
        log.push_back(name + " " + way + " " + std::to_string(id.mStreamIndex));
        // With needed at 2, the first call counts to 1 and returns false; the second returns true
        // and resets the count, so the fixer can run again in the other direction.
        if (++done < needed)
            return false;
        done = 0;
        return true;
    }
    std::string name;
    int needed;
    int done = 0;
    // Fixers share one log by reference, which makes the order of calls between them visible. The
    // log must outlive them.
    std::vector<std::string>& log;
};

TEST(DataFixers, FixUpRunsInListOrderAndFixDownInReverseResumingUnfinishedFixers)
{
    std::vector<std::string> log;
    Fixer a("a", 1, log), b("b", 2, log);
    VOQ::iStreamDataFixer* list[] = {&a, &b};
    // The 4 sets the size of the id table, so stream index 4 further down is the first one outside
    // it.
    VOQ::DefaultStreamDataFixerManager manager(list, 2, 4, 3);
    EXPECT_EQ(manager.GetFixerNum(), 2);
    VOQ::StreamBufferId id;
    id.mStreamIndex = 2;

    EXPECT_TRUE(manager.FixDown(id)); // idle already: nothing to take down
    EXPECT_EQ(manager.GetState(id), VOQ::DefaultStreamDataFixerManager::kIdle);
    EXPECT_FALSE(manager.FixUp(id));
    EXPECT_TRUE(manager.IsBusy(id));
    EXPECT_TRUE(manager.IsBusy());
    manager.Process();
    EXPECT_EQ(manager.GetState(id), VOQ::DefaultStreamDataFixerManager::kFixingUp);
    manager.Process();
    // Asking again after the work is done only reports success; the log below shows no further
    // fixer calls.
    EXPECT_TRUE(manager.FixUp(id));
    EXPECT_FALSE(manager.IsBusy());
    // Fixer b appears twice because its first call returned false. Fixer a had finished and is not
    // called again.
    EXPECT_EQ(log, (std::vector<std::string>{"a up 2", "b up 2", "b up 2"}));

    log.clear();
    EXPECT_FALSE(manager.FixDown(id));
    manager.Process();
    manager.Process();
    EXPECT_TRUE(manager.FixDown(id));
    // The reverse order lets b, which was fixed up last, be taken down completely before a is
    // touched.
    EXPECT_EQ(log, (std::vector<std::string>{"b down 2", "b down 2", "a down 2"}));

    // Ids outside the table are refused and never busy.
    VOQ::StreamBufferId outside;
    outside.mStreamIndex = 4;
    EXPECT_FALSE(manager.FixUp(outside));
    EXPECT_FALSE(manager.IsBusy(outside));
}

TEST(DataFixers, AManagerWithoutFixersFinishesInOnePass)
{
    // Without a list the count of 3 is ignored and the manager has no fixers.
    VOQ::DefaultStreamDataFixerManager manager(nullptr, 3, 1, 3);
    EXPECT_EQ(manager.GetFixerNum(), 0);
    VOQ::StreamBufferId id;
    id.mStreamIndex = 0;
    EXPECT_FALSE(manager.FixUp(id));
    // Even with nothing to fix, the request completes only in Process, so the first FixUp returns
    // false.
    manager.Process();
    EXPECT_TRUE(manager.FixUp(id));
}

TEST(StreamDirectoryHandler, AcceptsEveryAssetAndDoesNothing)
{
    VOQ::StreamDirectoryHandler handler;
    u8 data[4] = {1, 2, 3, 4};
    cPloskFileIdentifier id;
    EXPECT_TRUE(handler.IsType(data, 4, &id));
    EXPECT_TRUE(handler.Init(data, 4, &id));
    EXPECT_TRUE(handler.DeInit(data, 4, &id));
    // The first byte stands for the buffer: it must be the same after Init and DeInit.
    EXPECT_EQ(data[0], 1);
}

} // namespace
