/*
 * Turns a loaded entity image, big-endian data in console memory, into a placed object, and undoes
 * that when the image goes. HybridLoader_HybridCreate first runs ImageCheck, which leaves the
 * image unchanged and records its structure in a Layout. After that it applies the fix-ups,
 * registers the references, lays the image's attributes over a default seed chain and has the
 * manager make the object. Two tables link image and object in both directions, so either may go
 * first: HybridLoader_HybridDelete starts from the image, HybridLoader_OnHybridDestroy from the
 * object.
 */
#include "hybrids/HybridAssetHandler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <vector>

#include "foundation/core/ConsolePtr.h"
#include "foundation/core/Trace.h"
#include "hybrids/HybridManager.h"
#include "hybrids/detail/PointerTable.h"
#include "platform/os/OS.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

HybridAssetHandler g_HybridAssetHandler;

namespace
{

using namespace EntityAsset;

// One attribute as found in the image. ReadAttributes has checked that mSize bytes from mValue lie
// inside it, so later code cuts the value out without another check.
struct AttributeRecord
{
    u32 mKey;
    u32 mSize;
    u32 mValue; // offset of the value
};

// One plugin of the image. mIndex is the occurrence among plugins of the same type, as FindSeed
// takes it: the second of a type has index 1.
struct PluginRecord
{
    u32 mIndex;
    u32 mTypeHash;
    u32 mFirstAttribute; // into Layout::mAttributes
    u32 mAttributeCount;
};

// What the checks read of an image, kept so that nothing structural is read
// again once the fix-ups have changed words.
struct Layout
{
    u32 mFixUpCount = 0;
    u32 mFixUpTable = 0;
    u32 mReferenceCount = 0;
    u32 mReferenceTable = 0;
    u32 mHybridAttributeCount = 0;
    HybridInfo* mpType = nullptr;
    std::vector<AttributeRecord> mAttributes; // the hybrid's, then each plugin's
    std::vector<PluginRecord> mPlugins;
    // Per 4-byte word of the image: read as structure, listed as a fix-up, or
    // neither.
    enum WordKind : u8
    {
        WORD_DATA = 0,
        WORD_STRUCTURE = 1,
        WORD_FIXUP = 2,
    };
    std::vector<u8> mWords;

    void MarkStructure(u32 offset)
    {
        // Offsets need not be multiples of 4, since attribute values may have any size: a word
        // read at offset 10 covers bytes 10 to 13, so words 2 and 3 are both marked.
        mWords[offset / 4] = WORD_STRUCTURE;
        if ((offset & 3u) != 0 && offset / 4 + 1 < mWords.size())
            mWords[offset / 4 + 1] = WORD_STRUCTURE; // a word read across two
    }

    void Reset()
    {
        mFixUpCount = mFixUpTable = mReferenceCount = mReferenceTable = mHybridAttributeCount = 0;
        mpType = nullptr;
        mAttributes.clear();
        mPlugins.clear();
        mWords.clear();
    }
};

// The layout of the image being loaded; its lists keep their room from load
// to load. A load within a load (none happens) takes a layout of its own.
class LayoutScratch
{
public:
    LayoutScratch() : mpLayout(s_InUse ? &mOwn : &s_Shared)
    {
        mpLayout->Reset();
        // The old value of s_InUse must be kept before it is set: only the instance that claimed
        // s_Shared may clear the flag again, while a nested one uses mOwn and leaves it alone.
        mShared = !s_InUse;
        s_InUse = true;
    }
    ~LayoutScratch()
    {
        if (mShared)
            s_InUse = false;
    }
    LayoutScratch(const LayoutScratch&) = delete;
    LayoutScratch& operator=(const LayoutScratch&) = delete;
    Layout& Get() { return *mpLayout; }

private:
    static inline Layout s_Shared;
    static inline bool s_InUse = false;
    Layout mOwn;
    Layout* mpLayout;
    bool mShared = false;
};

// What is kept for one loaded image. There is no destructor and copies share mpReferences, so
// exactly one holder must call ReleaseReferences: HybridLoader_HybridCreate when it fails, later
// HybridLoader_HybridDelete with the entry it took out of the table.
struct LoadedImage
{
    u32 mSize = 0;
    Hybrid* mpObject = nullptr;
    // The live references, in the image's stream buffer like its object (or
    // in the global heap when that is full).
    HybridRef* mpReferences = nullptr;
    u32 mReferenceCount = 0;
    bool mReferencesOnHeap = false;

    void ReleaseReferences()
    {
        // The references were made by placement new, so their destructors are run by hand. A heap
        // block is then freed with the size it was taken with; memory from the stream buffer is
        // not given back here. The count is cleared last because both steps need it.
        for (u32 i = 0; i < mReferenceCount; ++i)
            mpReferences[i].~HybridRef();
        if (mReferencesOnHeap)
            HybridManager::FreeHostBlock(mpReferences, mReferenceCount * sizeof(HybridRef));
        mpReferences = nullptr;
        mReferenceCount = 0;
    }
};

// Keyed by the address of the image data. An entry stays after its object is destroyed, with
// mpObject null, because it still holds the references.
HybridDetail::PointerTable<LoadedImage>& Images()
{
    static HybridDetail::PointerTable<LoadedImage> s_Images;
    return s_Images;
}

// The way back from an object to its image data, needed when the object is destroyed first.
HybridDetail::PointerTable<const void*>& ImageOfObject()
{
    static HybridDetail::PointerTable<const void*> s_Objects;
    return s_Objects;
}

void Report(const cPloskFileIdentifier* file, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// One line for the asset: on the trace when it is on, else on the host output.
void Report(const cPloskFileIdentifier* file, const char* fmt, ...)
{
    // Without a file name the asset appears as its name hash in 8 digits, or 00000000 when no file
    // is given. Longer texts are cut, the name to 63 characters and the reason to 159.
    char name[64];
    if (file != nullptr && file->mpFileName != nullptr)
        std::snprintf(name, sizeof(name), "%s", file->mpFileName);
    else
        std::snprintf(name, sizeof(name), "%08x", file != nullptr ? file->mNameHash : 0u);
    char reason[160];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(reason, sizeof(reason), fmt, args);
    va_end(args);
    if (Trace::Enabled(Trace::kHybrids))
        Trace::Line(Trace::kHybrids, "entity \"%s\" %s", name, reason);
    else
        OSReport("hybrids: entity \"%s\" %s\n", name, reason);
}

// Decides whether an image may be loaded, going through header, records, fix-ups, type and texts.
// The order matters: structure must be marked before the fix-ups are judged, and fix-ups marked
// before Fixed can tell which text addresses will be rebased. The image and layout are held by
// reference and must outlive the check. A reason may point into mUnknownType, so it has to be used
// while the check exists.
class ImageCheck
{
public:
    ImageCheck(const Bytes::ConsoleImage& image, Layout& layout) : mImage(image), mLayout(layout) {}

    // Null when the image may be loaded; else the reason.
    const char* Check()
    {
        const std::span<const u8> bytes = mImage.bytes();
        Bytes::ByteReader header(bytes);
        if (bytes.size() < kFirstRecord + 4)
            return "is damaged (shorter than its header)";
        if (header.be32() != kMagic)
            return "is damaged (not an entity image)";
        mLayout.mFixUpCount = Word(kFixUpCount);
        mLayout.mFixUpTable = Word(kFixUpTable);
        mLayout.mReferenceCount = Word(kReferenceCount);
        mLayout.mReferenceTable = Word(kReferenceTable);
        // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32
        // bits and pass as an empty table.
        if (!Bytes::InRange(bytes.size(), mLayout.mFixUpTable, u64{mLayout.mFixUpCount} * 4))
            return "is damaged (its fix-up table lies outside)";
        if (!Bytes::InRange(bytes.size(), mLayout.mReferenceTable,
                            u64{mLayout.mReferenceCount} * kReferenceSize))
            return "is damaged (its references lie outside)";
        // Rounded up so that a last partial word has an entry too: 10 bytes give 3 words.
        mLayout.mWords.assign((bytes.size() + 3) / 4, Layout::WORD_DATA);
        for (u32 offset :
             {0u, kFixUpCount, kFixUpTable, kReferenceCount, kReferenceTable, kTypeHash, kAttributeCount})
            mLayout.MarkStructure(offset);
        if (const char* reason = ReadRecords())
            return reason;
        for (u32 i = 0; i < mLayout.mFixUpCount; ++i)
            mLayout.MarkStructure(mLayout.mFixUpTable + 4 * i);
        // Only the first word of a reference, its hash, is read by the loader, so only that word
        // is closed to fix-ups.
        for (u32 i = 0; i < mLayout.mReferenceCount; ++i)
            mLayout.MarkStructure(mLayout.mReferenceTable + kReferenceSize * i);
        if (const char* reason = CheckFixUps())
            return reason;
        mLayout.mpType = gHybridManager.GetpHybridInfoByNameHash(Word(kTypeHash));
        if (mLayout.mpType == nullptr)
        {
            std::snprintf(mUnknownType, sizeof(mUnknownType), "names no known type (hash %08x)",
                          Word(kTypeHash));
            return mUnknownType;
        }
        return CheckTexts();
    }

private:
    u32 Word(u32 offset) const
    {
        u32 value = 0;
        (void)Bytes::be32(mImage.bytes(), offset, value);
        return value;
    }

    // The word as it reads once the fix-ups are applied (0 stays 0).
    u32 Fixed(u32 offset) const
    {
        // Needed because the texts are checked before the image is changed. With base 0x80001000,
        // a listed word holding 0x40 reads as 0x80001040, while an unlisted word is taken as it
        // stands. CheckFixUps refuses unaligned fix-ups, so an unaligned offset cannot be one.
        const u32 stored = Word(offset);
        const bool fixed = (offset & 3u) == 0 && mLayout.mWords[offset / 4] == Layout::WORD_FIXUP;
        return stored != 0 && fixed ? mImage.base() + stored : stored;
    }

    const char* ReadAttributes(Bytes::ByteReader& cursor, u32 count)
    {
        // Each attribute takes at least its header, so a larger count cannot be true. Refusing it
        // here keeps a damaged count from driving the loop; dividing the remaining bytes also
        // avoids a product that could overflow.
        if (count > cursor.remaining() / kRecordHeaderSize)
            return "is damaged (an attribute count runs past the end)";
        for (u32 i = 0; i < count; ++i)
        {
            const u32 at = static_cast<u32>(cursor.tell());
            const u32 key = cursor.be32();
            const u32 size = cursor.be32();
            (void)cursor.be32();
            if (!cursor.ok() || size > cursor.remaining())
                return "is damaged (an attribute value runs past the end)";
            mLayout.mAttributes.push_back({key, size, static_cast<u32>(cursor.tell())});
            // Marking waits until the cursor has shown that the words lie inside, because
            // MarkStructure does not check its offset. The third header word and the value stay
            // unmarked, which lets a fix-up rebase a text address stored in a value.
            mLayout.MarkStructure(at);
            mLayout.MarkStructure(at + 4);
            (void)cursor.skip(size);
        }
        return nullptr;
    }

    const char* ReadRecords()
    {
        Bytes::ByteReader cursor(mImage.bytes());
        (void)cursor.seek(kAttributeCount);
        mLayout.mHybridAttributeCount = cursor.be32();
        if (const char* reason = ReadAttributes(cursor, mLayout.mHybridAttributeCount))
            return reason;
        const u32 countAt = static_cast<u32>(cursor.tell());
        const u32 plugins = cursor.be32();
        if (!cursor.ok())
            return "is damaged (it ends before its plugin count)";
        mLayout.MarkStructure(countAt);
        if (plugins > cursor.remaining() / kRecordHeaderSize)
            return "is damaged (its plugin count runs past the end)";
        for (u32 p = 0; p < plugins; ++p)
        {
            const u32 at = static_cast<u32>(cursor.tell());
            PluginRecord record;
            record.mIndex = cursor.be32();
            record.mTypeHash = cursor.be32();
            record.mAttributeCount = cursor.be32();
            // Taken before ReadAttributes appends this plugin's own entries. With 3 hybrid
            // attributes and 2 on the first plugin, the first plugin starts at 3 and the second at
            // 5.
            record.mFirstAttribute = static_cast<u32>(mLayout.mAttributes.size());
            if (!cursor.ok())
                return "is damaged (a plugin record runs past the end)";
            for (u32 word = 0; word < 3; ++word)
                mLayout.MarkStructure(at + 4 * word);
            if (const char* reason = ReadAttributes(cursor, record.mAttributeCount))
                return reason;
            mLayout.mPlugins.push_back(record);
        }
        return nullptr;
    }

    const char* CheckFixUps()
    {
        const u32 size = mImage.size();
        for (u32 i = 0; i < mLayout.mFixUpCount; ++i)
        {
            const u32 offset = Word(mLayout.mFixUpTable + 4 * i);
            if ((offset & 3u) != 0 || !Bytes::InRange(size, offset, 4))
                return "is damaged (a fix-up lies outside or off a word)";
            // The stored word is still an offset from the image's start, so it must be below the
            // size for the rebased address to land inside.
            if (Word(offset) >= size)
                return "is damaged (a fix-up points outside the image)";
            // HybridLoader_HybridCreate reads the fix-up table while it changes words, and the
            // reference hashes afterwards, so a fix-up on such a word would alter what it reads. A
            // word listed twice would have the base added twice.
            u8& word = mLayout.mWords[offset / 4];
            if (word == Layout::WORD_STRUCTURE)
                return "is damaged (a fix-up changes a word the loader reads)";
            if (word == Layout::WORD_FIXUP)
                return "is damaged (a fix-up is listed twice)";
            word = Layout::WORD_FIXUP;
        }
        return nullptr;
    }

    // A text address: null, or inside the image and terminated before its end.
    bool TextInside(u32 address) const
    {
        if (address == 0)
            return true;
        if (!Bytes::ConsolePtr<char>(address).Valid(mImage))
            return false;
        // The search for the terminator ends with the image, so later reads of the text as a C
        // string stay inside it.
        const std::span<const u8> rest = mImage.bytes().subspan(address - mImage.base());
        return std::find(rest.begin(), rest.end(), u8{0}) != rest.end();
    }

    bool TextsInside(const HybridAttributeTable* table, u32 first, u32 count) const
    {
        for (u32 i = first; i < first + count; ++i)
        {
            // Only values that the table marks as pointers and that are at least as long as their
            // type are looked at. Keys the table does not know pass, as does everything when there
            // is no table.
            const AttributeRecord& record = mLayout.mAttributes[i];
            const HybridAttributeEntry* entry = table != nullptr ? table->Find(record.mKey) : nullptr;
            if (entry != nullptr && entry->mTypePointerFlag != 0 && record.mSize >= entry->mTypeSize &&
                !TextInside(Fixed(record.mValue)))
                return false;
        }
        return true;
    }

    const char* CheckTexts() const
    {
        // Check leaves the name's header word unmarked so that a fix-up may rebase it; Fixed gives
        // the address it will then hold.
        if (!TextInside(Fixed(kEntityName)))
            return "is damaged (its entity name lies outside or is not terminated)";
        if (!TextsInside(mLayout.mpType->mpAttributeTable, 0, mLayout.mHybridAttributeCount))
            return "is damaged (a text attribute lies outside or is not terminated)";
        for (const PluginRecord& plugin : mLayout.mPlugins)
        {
            // A plugin type the manager does not know is no error: its texts go unchecked here,
            // and its attributes are left out when the seeds are built.
            const HybridPluginInfo* type = gHybridManager.GetpPluginInfoByNameHash(plugin.mTypeHash);
            if (type != nullptr &&
                !TextsInside(type->mpAttributeTable, plugin.mFirstAttribute, plugin.mAttributeCount))
                return "is damaged (a plugin's text attribute lies outside or is not terminated)";
        }
        return nullptr;
    }

    const Bytes::ConsoleImage& mImage;
    Layout& mLayout;
    char mUnknownType[64] = {};
};

void BuildAttributes(const HybridAttributeTable* table, const Layout& layout, u32 first, u32 count,
                     const Bytes::ConsoleImage& image, void* seed)
{
    // Overwrites seed defaults with the image's values for the run of count attributes from first.
    // The answer of BuildAttribute is not looked at, so one attribute that is not built does not
    // stop those after it.
    if (table == nullptr || seed == nullptr)
        return;
    for (u32 i = first; i < first + count; ++i)
    {
        const AttributeRecord& record = layout.mAttributes[i];
        (void)table->BuildAttribute(record.mKey, image.bytes().subspan(record.mValue, record.mSize), image,
                                    seed);
    }
}

} // namespace

bool HybridAssetHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    return HybridLoader_HybridCreate(data, size, file) != 0;
}

bool HybridAssetHandler::DeInit(void* data, u32, const cPloskFileIdentifier* file)
{
    return HybridLoader_HybridDelete(data, file) != 0;
}

void HybridAssetHandlerAdd()
{
    gPloskAssetManager.AssetHandlerAdd(&g_HybridAssetHandler, "Entity");
}

void HybridAssetHandlerRemove()
{
    gPloskAssetManager.AssetHandlerRemove(&g_HybridAssetHandler);
}

u32 HybridLoader_HybridCreate(void* data, u32 size, const cPloskFileIdentifier* file)
{
    if (data == nullptr)
        return 0;
    // Must come before the fix-ups: a second pass over a loaded image would add the base to words
    // that already hold addresses.
    if (Images().Find(data) != nullptr)
    {
        Report(file, "is loaded already; not created again");
        return 0;
    }
    Bytes::ConsoleImage image(data, size);
    if (!image.valid())
    {
        Report(file, "lies outside console memory; nothing created");
        return 0;
    }
    LayoutScratch scratchLayout;
    Layout& layout = scratchLayout.Get();
    ImageCheck check(image, layout);
    if (const char* reason = check.Check())
    {
        Report(file, "%s; nothing created", reason);
        return 0;
    }

    // From here on the image is known good: fix it up and build the object.
    for (u32 i = 0; i < layout.mFixUpCount; ++i)
    {
        u32 offset = 0;
        (void)Bytes::be32(image.bytes(), layout.mFixUpTable + 4 * i, offset);
        (void)image.FixUp(offset);
    }
    LoadedImage loaded;
    loaded.mSize = size;
    if (layout.mReferenceCount != 0)
    {
        void* memory = gHybridManager.TakeBufferMemory(layout.mReferenceCount * sizeof(HybridRef),
                                                       "an entity's references", loaded.mReferencesOnHeap);
        if (memory == nullptr)
        {
            Report(file, "got no memory for its references; nothing created");
            return 0;
        }
        // Pointer and count go into loaded together, so that ReleaseReferences can undo the whole
        // array if no object is made.
        loaded.mpReferences = static_cast<HybridRef*>(memory);
        loaded.mReferenceCount = layout.mReferenceCount;
        for (u32 i = 0; i < layout.mReferenceCount; ++i)
            ::new (&loaded.mpReferences[i]) HybridRef();
        for (u32 i = 0; i < layout.mReferenceCount; ++i)
        {
            u32 hash = 0;
            (void)Bytes::be32(image.bytes(), layout.mReferenceTable + kReferenceSize * i, hash);
            loaded.mpReferences[i].Register(hash);
        }
    }
    cMatrix matrix;
    Bytes::ByteReader values(image.bytes());
    (void)values.seek(kMatrix);
    for (int row = 0; row < 4; ++row)
    {
        cVector& axis = matrix[row];
        axis.x = values.befloat();
        axis.y = values.befloat();
        axis.z = values.befloat();
        axis.w = values.befloat();
    }
    // Read after the fix-ups, so the word is a console address and is turned into a host pointer:
    // with base 0x80001000, address 0x80001040 is byte 0x40 of the image. Hybrid::Init keeps this
    // pointer, so the image must stay in memory as long as the object uses its name.
    const u32 nameAddress = Bytes::ConsolePtr<char>::ReadAt(image, kEntityName).address();
    const char* name =
        nameAddress != 0 ? reinterpret_cast<const char*>(image.bytes().data() + (nameAddress - image.base()))
                         : nullptr;

    // The chain is gone when this function returns, so the object must not keep pointers into it.
    // The alignment and size are what CreateHybridSeed asks for.
    alignas(16) u8 scratch[kHybridSeedChainSize];
    auto* chain = reinterpret_cast<HybridSeed*>(scratch);
    (void)CreateHybridSeed(layout.mpType->mNameHash, chain);
    BuildAttributes(layout.mpType->mpAttributeTable, layout, 0, layout.mHybridAttributeCount, image, chain);
    for (const PluginRecord& plugin : layout.mPlugins)
    {
        const HybridPluginInfo* type = gHybridManager.GetpPluginInfoByNameHash(plugin.mTypeHash);
        // Null when the object's type has fewer plugins of this type than the image expects, such
        // as index 1 where there is one. That plugin's attributes are then skipped and the load
        // goes on.
        HybridPluginSeed* seed = FindSeed(chain, plugin.mTypeHash, plugin.mIndex);
        if (type != nullptr && seed != nullptr)
            BuildAttributes(type->mpAttributeTable, layout, plugin.mFirstAttribute, plugin.mAttributeCount,
                            image, seed);
    }
    // Set after the attributes, so the header's name and matrix win over any attribute that writes
    // the same fields.
    chain->mpEntityName = name;
    chain->mPosition = matrix;

    loaded.mpObject = gHybridManager.HybridCreate(chain);
    if (loaded.mpObject == nullptr)
    {
        // LoadedImage cleans up nothing by itself, so the registered references must be released
        // before leaving.
        loaded.ReleaseReferences();
        Report(file, "got no object (no memory); nothing created");
        return 0;
    }
    // Until here neither table knows the image, so HybridLoader_IsImageLoaded still answers false
    // while HybridCreate runs. From here the table's copy is the one that holds the references.
    ImageOfObject().Insert(loaded.mpObject) = data;
    Images().Insert(data) = loaded;
    return 1;
}

u32 HybridLoader_HybridDelete(void* data, const cPloskFileIdentifier* file)
{
    LoadedImage loaded;
    if (const LoadedImage* found = Images().Find(data))
    {
        // Copied out because Erase ends the entry that found points to. With the entry gone before
        // HybridDestroy, a call of HybridLoader_OnHybridDestroy during it finds no image and drops
        // just the object's own entry.
        loaded = *found;
        (void)Images().Erase(data);
    }
    // Done even when the object has already gone, as the references belong to the image. For data
    // that was not loaded the count is 0 and nothing happens.
    loaded.ReleaseReferences();
    if (loaded.mpObject == nullptr)
    {
        // quirk: the debug line names the asset's hash, as the object was
        // looked up by it.
        OSReport("not found - %x\n", file != nullptr ? file->mNameHash : 0u);
        return 0;
    }
    gHybridManager.HybridDestroy(loaded.mpObject);
    return 1;
}

void HybridLoader_OnHybridDestroy(const Hybrid* object)
{
    const void* const* image = ImageOfObject().Find(object);
    if (image == nullptr)
        return;
    // The image entry stays with a null object, so its references live until the image is deleted;
    // HybridLoader_HybridDelete then releases them and answers 0.
    if (LoadedImage* loaded = Images().Find(*image))
        loaded->mpObject = nullptr;
    (void)ImageOfObject().Erase(object);
}

bool HybridLoader_IsImageLoaded(const void* data)
{
    // Stays true after the image's object was destroyed on its own, until the image itself is
    // deleted.
    return Images().Find(data) != nullptr;
}

Hybrid* HybridLoader_GetImageObject(const void* data)
{
    const LoadedImage* found = Images().Find(data);
    // Null has two meanings here: the image is not loaded, or its object has already been
    // destroyed.
    return found != nullptr ? found->mpObject : nullptr;
}

std::span<HybridRef> HybridLoader_GetImageReferences(const void* data)
{
    const LoadedImage* found = Images().Find(data);
    if (found == nullptr || found->mpReferences == nullptr)
        return {};
    // A view, not a copy: it ends when HybridLoader_HybridDelete releases the image's references.
    return {found->mpReferences, found->mReferenceCount};
}
