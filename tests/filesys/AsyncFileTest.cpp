/*
 * Exercises background loads of whole files: ASYNCFILE_load takes a record from the pool and
 * answers an id, and ASYNCFILE_release trades that id for a result, a buffer and a size. Release
 * wraps the second call, and Take copies the bytes out and frees the buffer, so a loaded buffer
 * may pass through Take once. The tests that load declare their Pool after the disc and the
 * VoqStack, so the records are withdrawn before either of those goes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filesys/AsyncFile.h"
#include "filesys/FileSys.h"
#include "filesys/Voq.h"
#include "foundation/memory/GlobalAllocator.h"
#include "tests/filesys/ArchiveTestDisc.h"
#include "tests/filesys/ArchiveWriter.h"

using ArchiveFixture::Pattern;

namespace
{

// A pool for one test; the program's empty pool again afterwards.
class Pool
{
public:
    explicit Pool(int count) : mRecords(static_cast<std::size_t>(count))
    {
        ASYNCFILE_setpool(mRecords.data(), count);
    }
    // The body runs before mRecords is destroyed, so the program no longer points at the records
    // when their memory is freed.
    ~Pool() { ASYNCFILE_setpool(nullptr, 0); }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

private:
    std::vector<REQUESTSTRUCTtag> mRecords;
};

struct Loaded
{
    int mResult = 0;
    void* mpData = nullptr;
    // A size of -1 left after a release shows that the call did not write its outputs; a missing
    // file must give 0.
    int mSize = -1;
};

Loaded Release(int id)
{
    Loaded l;
    l.mResult = ASYNCFILE_release(id, &l.mpData, &l.mSize);
    return l;
}

std::vector<u8> Take(const Loaded& l)
{
    const u8* p = static_cast<const u8*>(l.mpData);
    // A null buffer gives an empty vector whatever the size says.
    std::vector<u8> bytes(p, p + (p != nullptr ? l.mSize : 0));
    if (l.mpData != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(l.mpData, 0);
    return bytes;
}

} // namespace

TEST(AsyncFile, WithTheProgramsEmptyPoolNothingLoads)
{
    EXPECT_EQ(ASYNCFILE_load("anything", 0), 0);
    // Values no load would give: a refused release must leave both outputs as they were.
    void* data = reinterpret_cast<void*>(0x1234);
    int size = 77;
    EXPECT_EQ(ASYNCFILE_release(0, &data, &size), -1);
    EXPECT_EQ(data, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(size, 77);
}

TEST(AsyncFile, LoadsWholeFilesOfAnySizeFromDiscAndArchives)
{
    TestDisc disc;
    // With 32768-byte slices, 100000 bytes take three full reads (98304) and a fourth of 1696.
    const int slice = 32768;
    struct
    {
        const char* mName;
        std::vector<u8> mBytes;
    } files[] = {
        {"small.bin", Pattern(100, 1)},
        {"two-slices.bin", Pattern(2 * slice, 2)}, // ends with a read that gets 0 bytes
        {"long.bin", Pattern(100000, 3)},
        {"empty.bin", {}},
    };
    for (const auto& f : files)
        disc.Write(f.mName, f.mBytes);
    disc.Write("data.big", ArchiveFixture::WriteArchive(ArchiveFixture::eForm::kFull,
                                                        {{"member.bin", Pattern(40000, 7)}}));
    VoqStack stack(true);
    ASSERT_EQ(VOQ_addbigfile("data.big", false), 0);
    Pool pool(8);

    std::vector<int> ids;
    for (const auto& f : files)
        ids.push_back(ASYNCFILE_load(f.mName, 0));
    // The capitals check that the archive's member.bin is found whatever the case. Six loads are
    // now open at once, within the pool's eight records.
    const int member = ASYNCFILE_load("MEMBER.BIN", 0);
    const int missing = ASYNCFILE_load("absent.bin", 0);
    for (std::size_t i = 0; i < std::size(files); ++i)
    {
        ASSERT_NE(ids[i], 0);
        const Loaded l = Release(ids[i]);
        EXPECT_EQ(l.mResult, 1) << files[i].mName;
        EXPECT_EQ(l.mSize, static_cast<int>(files[i].mBytes.size())) << files[i].mName;
        EXPECT_EQ(Take(l), files[i].mBytes) << files[i].mName;
    }
    const Loaded m = Release(member);
    EXPECT_EQ(m.mResult, 1);
    EXPECT_EQ(Take(m), Pattern(40000, 7));
    const Loaded none = Release(missing);
    EXPECT_EQ(none.mResult, 1);
    EXPECT_EQ(none.mpData, nullptr);
    EXPECT_EQ(none.mSize, 0);
}

TEST(AsyncFile, RecordsRunOutAndIdsAreNotReused)
{
    TestDisc disc;
    disc.Write("a.bin", Pattern(3000, 1));
    VoqStack stack(false);
    Pool pool(1);

    const int first = ASYNCFILE_load("a.bin", ASYNCFILE_ALIGNED | ASYNCFILE_HIGH_HEAP);
    ASSERT_NE(first, 0);
    EXPECT_EQ(first & 0xFF, 0);
    EXPECT_EQ(ASYNCFILE_load("a.bin", 0), 0); // the only record is in use
    const Loaded l = Release(first);
    ASSERT_EQ(l.mResult, 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(l.mpData) %
                  static_cast<std::uintptr_t>(gFileSysOpts.AllocAlignBoundary),
              0u);
    EXPECT_EQ(Take(l), Pattern(3000, 1));

    EXPECT_EQ(Release(first).mResult, -1); // released: the id is gone
    // The one record now serves a new id. The old id must stay refused, or a late release would
    // take the second load's buffer.
    const int second = ASYNCFILE_load("a.bin", 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(Release(first).mResult, -1);
    EXPECT_EQ(Take(Release(second)), Pattern(3000, 1));
}
