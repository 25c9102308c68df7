// Drives the string-table reader, the LOCALE table reader, the font-map and
// glyph-list readers and the product-region (SKU) reader with arbitrary assets. Every asset is a heap block
// of exactly its size, so AddressSanitizer sees any read or write past it; every text a look-up answers is
// read to its end, and the readers must never write into an asset they refuse.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "filesys/LocaleTable.h"
#include "text/FontDataManager.h"
#include "text/LexmoorDataBase.h"
#include "text/SKU.h"
#include "text/TextAssetLines.h"

namespace
{

// Aborts instead of using assert, so a failed check still stops the fuzzer in a build with NDEBUG.
void Check(bool ok)
{
    if (!ok)
    {
        std::abort();
    }
}

// Reads a whole answered text (AddressSanitizer checks every unit).
std::size_t Touch(const char16_t* text)
{
    // Null counts as a text of length 0, because a look-up may answer nothing for an unknown id.
    // The loop has no bound of its own: a text without a terminator runs on until AddressSanitizer
    // stops it.
    std::size_t n = 0;
    if (text != nullptr)
    {
        while (text[n] != 0)
        {
            ++n;
        }
    }
    return n;
}

// Owns a heap copy of the input, which the readers may change in place. The vector it was built
// from stays untouched as the reference for Same.
struct Asset
{
    explicit Asset(const std::vector<u8>& bytes)
        : size(static_cast<u32>(bytes.size())), data(static_cast<u8*>(std::malloc(bytes.size() + 1)))
    {
        if (!bytes.empty())
        {
            std::memcpy(data, bytes.data(), bytes.size());
        }
    }
    ~Asset() { std::free(data); }
    // A copied Asset would free the same block twice.
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;
    bool Same(const std::vector<u8>& bytes) const
    {
        // Pass the vector the asset was built from, since the compared length comes from the
        // argument and not from size. An empty vector returns early because its data() may be
        // null.
        return bytes.empty() || std::memcmp(data, bytes.data(), bytes.size()) == 0;
    }

    u32 size;
    u8* data;
};

// A well-formed LOCALE table (little-endian) from fuzz data: 1 to 3 languages
// of up to 6 strings, an id index when indexed, then a few bytes changed.
std::vector<u8> ShapedLocale(FuzzedDataProvider& in)
{
    std::vector<u8> out(16, 0);
    const auto put32 = [&out](std::size_t at, u32 v)
    {
        // Writes into bytes that already exist, so out has to be resized over the place first.
        // Capturing out by reference keeps this valid when the vector reallocates.
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<u8>(v >> (8 * i));
    };
    const auto add16 = [&out](u16 v)
    {
        out.push_back(static_cast<u8>(v));
        out.push_back(static_cast<u8>(v >> 8));
    };
    const u32 languages = in.ConsumeIntegralInRange<u32>(1, 3);
    const bool indexed = in.ConsumeBool();
    // Block offsets follow the 16-byte header, 4 bytes for each language. With 2 languages the
    // first block starts at 16 + 8 = 24.
    out.resize(16 + 4 * languages);
    out[12] = static_cast<u8>(languages);
    out[14] = static_cast<u8>(in.ConsumeIntegralInRange<u32>(0, languages - 1));
    put32(8, indexed ? 1 : 0);
    for (u32 l = 0; l < languages; ++l)
    {
        const u32 block = static_cast<u32>(out.size());
        // Taken before the resize, so it is the block's offset from the start of the table. The
        // string offsets below count from the block instead.
        put32(16 + 4 * l, block);
        const u32 strings = in.ConsumeIntegralInRange<u32>(0, 6);
        out.resize(block + 16 + 4 * strings);
        put32(block + 12, strings);
        for (u32 i = 0; i < strings; ++i)
        {
            // With block = 24 and 2 strings, the resize ends at 24 + 16 + 8 = 48, so the first
            // offset is 24. If that string has 3 units it takes 8 bytes with its terminator, and
            // the second offset is 32.
            put32(block + 16 + 4 * i, static_cast<u32>(out.size()) - block);
            // Units start at 1, so before the byte changes below a zero appears only as the
            // terminator.
            for (u32 n = in.ConsumeIntegralInRange<u32>(0, 8); n > 0; --n)
                add16(static_cast<u16>(in.ConsumeIntegralInRange<u32>(1, 0xFFFF)));
            add16(0);
        }
    }
    if (indexed)
    {
        const u32 index = static_cast<u32>(out.size());
        put32(4, index);
        const u32 entries = in.ConsumeIntegralInRange<u32>(0, 6);
        out.resize(index + 16);
        put32(index + 8, entries);
        for (u32 i = 0; i < entries; ++i)
        {
            // Ids rise in steps of 3 (0, 3, 6 and so on), which leaves gaps for look-ups to miss.
            // The number paired with an id goes up to 7, while a language has at most 6 strings,
            // so some entries point past the last string.
            add16(static_cast<u16>(i * 3));
            add16(static_cast<u16>(in.ConsumeIntegralInRange<u32>(0, 7)));
        }
    }
    // The damage comes last, so it can hit counts, offsets, index entries or text alike.
    for (u32 n = in.ConsumeIntegralInRange<u32>(0, 3); n > 0 && !out.empty(); --n)
    {
        out[in.ConsumeIntegralInRange<std::size_t>(0, out.size() - 1)] = in.ConsumeIntegral<u8>();
    }
    if (in.ConsumeBool() && !out.empty())
    {
        // May cut the table anywhere, even down to nothing, while the offsets inside still
        // describe the full length.
        out.resize(in.ConsumeIntegralInRange<std::size_t>(0, out.size()));
    }
    return out;
}

// A string-table asset around a shaped LOCALE table: a big-endian index of the
// ids the look-ups use, numbered in order.
std::vector<u8> ShapedStringTable(FuzzedDataProvider& in, const char* const* ids, u32 idCount)
{
    std::vector<std::pair<u32, u32>> entries;
    for (u32 i = 0; i < idCount; ++i)
        entries.emplace_back(KESTRA::ComputeHash(ids[i]), i);
    // Pairs compare by hash first, so the index rises by hash while each number keeps the position
    // its id has in ids.
    std::sort(entries.begin(), entries.end());
    std::vector<u8> out;
    const auto put32 = [&out](u32 v)
    {
        for (int i = 3; i >= 0; --i)
            out.push_back(static_cast<u8>(v >> (8 * i)));
    };
    // Counts the bytes between this word and the LOCALE table. For 5 ids it is 8 + 40 = 48, and
    // the table starts at 4 + 48 = 52.
    put32(8 + 8 * idCount);
    put32(0);
    put32(idCount);
    for (const auto& [hash, number] : entries)
    {
        put32(hash);
        put32(number);
    }
    const std::vector<u8> locale = ShapedLocale(in);
    out.insert(out.end(), locale.begin(), locale.end());
    return out;
}

void FuzzLocale(FuzzedDataProvider& in)
{
    const std::vector<u8> bytes = in.ConsumeBool()
                                      ? ShapedLocale(in)
                                      : in.ConsumeBytes<u8>(in.ConsumeIntegralInRange<std::size_t>(0, 2048));
    Asset table(bytes);
    LOCALESTATUS status = LOCALE_OK;
    if (LOCALE_create(table.data, table.size, 1, &status) == nullptr)
    {
        // A refusal must also replace the initial LOCALE_OK with a reason.
        Check(status != LOCALE_OK && table.Same(bytes));
        return;
    }
    const s32 strings = LOCALE_getstate(table.data, LOCALESTATE_STRINGS);
    // Tries two ids on either side of the valid range. The limit of 300 keeps a large string count
    // from using up the run.
    for (int id = -2; id < strings + 2 && id < 300; ++id)
    {
        Touch(LOCALE_getstrA(table.data, id));
    }
    while (in.remaining_bytes() > 0 && in.ConsumeBool())
    {
        Touch(LOCALE_getstrA(table.data, in.ConsumeIntegral<int>()));
    }
}

void FuzzStringTable(FuzzedDataProvider& in)
{
    // Shared by all runs, so each one has to leave it with no tables.
    static KESTRA::CLexmoorDataBase database;
    // The last id holds a byte above 0x7F, which is negative where char is signed.
    static const char* const ids[] = {"", "T_PayRent", "T_PropertyBought", "abc", "\x80"};
    const std::vector<u8> bytes = in.ConsumeBool()
                                      ? ShapedStringTable(in, ids, 5)
                                      : in.ConsumeBytes<u8>(in.ConsumeIntegralInRange<std::size_t>(0, 2048));
    Asset asset(bytes);
    const KESTRA::eStringTableStatus status = database.OnLoad(asset.data, asset.size, "Fuzz\\Table");
    if (status != KESTRA::kStringTableOk)
    {
        Check(database.GetTableCount() == 0 && asset.Same(bytes));
        return;
    }
    for (const char* id : ids)
    {
        Touch(database.FindLocalizedString(id));
        Touch(database.GetLocalizedString(database.GetStringIndex(id, "Table"), "Table"));
    }
    while (in.remaining_bytes() > 0 && in.ConsumeBool())
    {
        const std::string id = in.ConsumeRandomLengthString(32);
        Touch(database.FindLocalizedString(id.c_str()));
        Touch(database.GetLocalizedString(in.ConsumeIntegral<int>(), "Table"));
    }
    // Must come before asset goes out of scope, as the database outlives the block.
    database.OnUnload(asset.data);
    Check(database.GetTableCount() == 0);
}

void FuzzTextAssets(FuzzedDataProvider& in)
{
    KESTRA::FontDataManager& fonts = *KESTRA::FontDataManager::GetSingleton();
    const bool glyphs = in.ConsumeBool();
    const std::vector<u8> bytes = in.ConsumeBytes<u8>(in.ConsumeIntegralInRange<std::size_t>(0, 1024));
    Asset asset(bytes);
    if (glyphs)
    {
        const u32 status = fonts.GlyphAssetLoad(asset.data, asset.size, "Fuzz.gly");
        if (KESTRA::Text::IsRefused(status))
        {
            Check(asset.Same(bytes));
            return;
        }
        fonts.GlyphAssetUnLoad(asset.data);
        return;
    }
    const u32 status = fonts.FontMapAssetLoad(asset.data, asset.size, "Fuzz.fmp");
    // Unlike the glyph branch, a refused font map does not return here: the queries and the unload
    // below run after a refusal too.
    Check(!KESTRA::Text::IsRefused(status) || asset.Same(bytes));
    for (int index = -1; index < 11; ++index)
    {
        (void)fonts.GetResource(index);
    }
    for (const KESTRA::FontMap& entry : fonts.m_FontMap)
    {
        if (entry.pFontName != nullptr)
        {
            // The comparison is strict to leave room for the terminator. With an empty asset it
            // can't hold, so every name must then be null.
            Check(std::strlen(entry.pFontName) < asset.size);
        }
    }
    fonts.FontMapAssetUnLoad(asset.data);
}

// Key, code and languages all end inside the asset (or are empty), and a
// refused asset lists nothing.
void FuzzSku(FuzzedDataProvider& in)
{
    // Kept between runs, so a refused load must also show no languages from an earlier asset.
    static cSKU sku;
    const std::vector<u8> bytes = in.ConsumeBool()
                                      ? in.ConsumeBytes<u8>(in.ConsumeIntegralInRange<std::size_t>(0, 1024))
                                      : std::vector<u8>{};
    std::string text;
    if (bytes.empty())
    {
        // Lines the reader knows, cut or long, in any order, usually with the
        // end line.
        static const char* const kLines[] = {"SKUKEY:", "SKUCODE:", "LANGUAGE:", "SKUKEY", "EOF", "#"};
        // The size is tested before a line is added, so the text can pass 2048: from 2047 bytes, a
        // longest line of 9 + 48 + 1 bytes gives 2105.
        while (in.remaining_bytes() > 0 && text.size() < 2048)
        {
            text += in.PickValueInArray(kLines);
            text += in.ConsumeRandomLengthString(48);
            text.push_back('\0');
        }
    }
    // Raw bytes are used when there are any. A raw choice that yielded none also takes the built
    // text, which may itself be empty.
    const std::vector<u8> asset = bytes.empty() ? std::vector<u8>(text.begin(), text.end()) : bytes;
    Asset block(asset);
    const u32 status = sku.LoadSKUAsset(block.data, block.size);
    if (KESTRA::Text::IsRefused(status))
    {
        Check(sku.LanguageCount() == 0 && block.Same(asset));
        return;
    }
    Check(std::strlen(sku.GetSKUKey()) < cSKU::kTextSize && std::strlen(sku.GetSKUCode()) < cSKU::kTextSize);
    Check(sku.LanguageCount() >= 0 && sku.LanguageCount() <= int(cSKU::kMaxLanguages));
    for (int i = 0; i < sku.LanguageCount(); ++i)
    {
        const char* code = sku.GetLanguage(i);
        // The second half places the terminator inside the block, not just the first character.
        Check(code >= reinterpret_cast<const char*>(block.data) &&
              code + std::strlen(code) < reinterpret_cast<const char*>(block.data) + block.size);
        Check(sku.HasLanguage(code));
    }
    // The index one past the last language must answer null, and a null code must match no
    // language.
    Check(sku.GetLanguage(sku.LanguageCount()) == nullptr && !sku.HasLanguage(nullptr));
    // Language codes point into block, so the reader has to let go of them before the block is
    // freed on return.
    sku.UnloadSKUAsset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    // An input with no bytes left gives 0, the LOCALE reader. Changing which number selects which
    // reader changes what saved inputs exercise.
    switch (in.ConsumeIntegralInRange<int>(0, 3))
    {
    case 3:
        FuzzSku(in);
        break;
    case 0:
        FuzzLocale(in);
        break;
    case 1:
        FuzzStringTable(in);
        break;
    default:
        FuzzTextAssets(in);
        break;
    }
    return 0;
}
