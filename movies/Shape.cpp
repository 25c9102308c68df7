/*
 * Builds and walks chains of picture elements kept as raw big-endian bytes in one block. Plan
 * turns the creation parameters into element offsets and a total size, and both GetCreateSize and
 * CreateAt go through it, so a block measured with one texel table has to be filled with that same
 * table. CreateAt clears the block, writes the headers in plan order and links them; Create adds
 * the allocation and marks the head element as owned. From then on GetElement follows the links,
 * SetData points an element at other data, and Destroy frees what the owned flags mark. Refusal
 * travels upwards as size 0 or a null pointer.
 */
#include "movies/Shape.h"

#include <cstdio>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"

namespace VrelShape
{

namespace
{

// SHP_SELECT_HEAD is not in this mask, so asking for a head element is refused in the same way as
// an unknown bit.
constexpr u32 kBuilt = SHP_SELECT_TEXTURE | SHP_SELECT_PALETTE | SHP_SELECT_CLIP | SHP_SELECT_HOT_SPOTS |
                       SHP_SELECT_JXGL | SHP_SELECT_COMMENT;

// The alignment has to be a power of two, because the mask clears low bits: 33 aligned to 16 gives
// 48, and 48 stays 48.
u64 AlignUp(u64 value, u64 alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

bool Supported(const CreateStruct& p)
{
    return p.mShapeElements != 0 && (p.mShapeElements & ~kBuilt) == 0;
}

bool IsGstType(u32 texelType)
{
    return texelType >= 8 && texelType <= 15;
}

// Bits per texel as the sizes count them (15 counts as 16); 0 when not known.
u32 SizingBpp(const u8* texelBpp, u32 texelType)
{
    const u32 bpp = texelType < 256 ? texelBpp[texelType] : 0u;
    return bpp == 15 ? 16u : bpp;
}

// The palette's colours: the count asked for, else 16 for 4-bit and 256 for
// 8-bit textures; 0 when neither says.
u64 PaletteBytes(const CreateStruct& p, const u8* texelBpp)
{
    // With no count given, an 8-bit texture and 16-bit colours need 256 * 16 / 8 = 512 bytes. The
    // texture type is consulted only when a texture is selected too, so a palette made alone must
    // bring its own count.
    u32 colours = p.mNumClutColours;
    if (colours == 0 && (p.mShapeElements & SHP_SELECT_TEXTURE) != 0)
    {
        const u32 textureBpp = p.mTextureType < 256 ? texelBpp[p.mTextureType] : 0u;
        colours = textureBpp == 4 ? 16u : textureBpp == 8 ? 256u : 0u;
    }
    return u64(colours) * SizingBpp(texelBpp, p.mClutType) / 8u;
}

u64 HotSpotBytes(const CreateStruct& p)
{
    return u64(p.mDimension) * p.mNumHotSpots * 4u;
}

// Where each selected element starts and the bytes the layout needs.
struct Layout
{
    u32 mTexture, mPalette, mClip, mHotSpots, mJxgl, mComment;
    u32 mTextureBytes, mPaletteBytes;
    u32 mTotal; // 0 when refused
};

// Sums in 64 bits and narrows the offsets as it goes. An early return leaves mTotal at 0, which is
// the refusal, so offsets already filled in mean nothing then. A shared texture, a clip and a
// comment of length 5 land at 0, 32 and 64, for a total of 64 + 5 + 33 = 102.
Layout Plan(const CreateStruct& p, const u8* texelBpp)
{
    Layout l{};
    if (!Supported(p))
        return l;
    const u32 sel = p.mShapeElements;
    u64 total = 0;
    if ((sel & SHP_SELECT_TEXTURE) != 0)
    {
        l.mTexture = 0;
        const u64 size = TextureElement::GetCreateSize(p, texelBpp);
        // Zero here means an unknown texel kind or pixels that are too large; an empty texture
        // still counts its 32-byte header. Adding that header can carry the size past 32 bits,
        // hence the second test.
        if (size == 0 || size > 0xFFFFFFFFu)
            return l;
        l.mTextureBytes = u32(size - kTextureHeaderBytes);
        total = size;
    }
    if ((sel & SHP_SELECT_PALETTE) != 0)
    {
        if (p.mClutSharedData == 1)
        {
            // Elements after the texture start on 16-byte boundaries, so the
            // size counts the alignment too.
            total = AlignUp(total, 16);
            l.mPalette = u32(total);
            total += kLongHeaderBytes;
        }
        else
        {
            const u64 bytes = PaletteBytes(p, texelBpp);
            if (bytes == 0 || bytes > 0xFFFFFFFFu)
                return l;
            // The header is 32 bytes long, so aligning it to 32 puts the colours behind it on a
            // 32-byte boundary as well.
            total = AlignUp(total, 32);
            l.mPalette = u32(total);
            l.mPaletteBytes = u32(bytes);
            total += kLongHeaderBytes + bytes;
        }
    }
    if (total > 0xFFFFFFFFu)
        return l;
    if ((sel & SHP_SELECT_CLIP) != 0)
    {
        total = AlignUp(total, 16);
        l.mClip = u32(total);
        total += kLongHeaderBytes;
    }
    if ((sel & SHP_SELECT_HOT_SPOTS) != 0)
    {
        // Keeps the byte count within the header's 32-bit size word, as 0x3FFFFFFF * 4 is
        // 0xFFFFFFFC. The test has to come before HotSpotBytes multiplies by 4.
        if (u64(p.mDimension) * p.mNumHotSpots > 0x3FFFFFFFu)
            return l;
        total = AlignUp(total, 16);
        l.mHotSpots = u32(total);
        total += HotSpotBytes(p) + kLongHeaderBytes;
    }
    if (total > 0xFFFFFFFFu)
        return l;
    if ((sel & SHP_SELECT_JXGL) != 0)
    {
        total = AlignUp(total, 16);
        l.mJxgl = u32(total);
        // quirk: JxGL and comment elements reserve 32 header bytes though their header is 16; the slack stays
        // clear.
        total += u64(p.mJxglBinSize) + 32u;
    }
    if ((sel & SHP_SELECT_COMMENT) != 0)
    {
        total = AlignUp(total, 16);
        l.mComment = u32(total);
        total += u64(p.mCommentLength) + 33u;
    }
    if (total > 0xFFFFFFF0u)
        return l;
    l.mTotal = u32(total);
    return l;
}

u32 TextureFlags(const CreateStruct& p)
{
    u32 flags = 0;
    const auto set = [&flags](u32 member, u32 bit)
    {
        if (member == 1)
            flags |= bit;
    };
    set(p.mCubeMap, SHP_FLAG_CUBE_MAP);
    set(p.mDot3, SHP_FLAG_DOT3);
    set(p.mEmbm, SHP_FLAG_EMBM);
    set(p.mHalfAlpha, SHP_FLAG_HALF_ALPHA);
    set(p.mTransparent, SHP_FLAG_TRANSPARENT);
    set(p.mOpaque, SHP_FLAG_OPAQUE);
    set(p.mTransposed, SHP_FLAG_TRANSPOSED);
    set(p.mMipmont, SHP_FLAG_MIPMONT);
    // The mip count sits in bits 20 to 23, so 3 adds 0x300000. The mask keeps a larger count from
    // spilling into the kind byte above.
    flags |= (p.mNumMipmaps & 0xFu) << 20;
    return flags;
}

// Palettes are told from textures by the kind byte alone, and CreateAt takes that byte from
// mClutType, so the type has to lie in 48 to 51 for GetElement to find the palette as one.
bool IsPaletteKind(u32 kind)
{
    return kind >= 48 && kind <= 51;
}

bool MatchesSelector(u32 kind, u32 selector)
{
    // Selectors are compared whole, so two select bits combined match nothing.
    switch (selector)
    {
    case SHP_SELECT_HEAD:
        return kind == SHP_HEAD;
    case SHP_SELECT_PALETTE:
        return IsPaletteKind(kind);
    case SHP_SELECT_CLIP:
        return kind == SHP_CLIP;
    case SHP_SELECT_HOT_SPOTS:
        return kind == SHP_HOT_SPOTS;
    case SHP_SELECT_JXGL:
        return kind == SHP_JXGL;
    case SHP_SELECT_COMMENT:
        return kind == SHP_COMMENT;
    case SHP_SELECT_TEXTURE:
        // Textures are found by exclusion. A new non-picture kind must be added to this list, or
        // it would be returned as a texture.
        return kind != SHP_HEAD && kind != SHP_CLIP && kind != SHP_HOT_SPOTS && kind != SHP_JXGL &&
               kind != SHP_COMMENT && !IsPaletteKind(kind);
    default:
        return false;
    }
}

} // namespace

void CreateStruct::Init()
{
    std::memset(this, 0, sizeof *this);
}

// Elements have no data members; `this` is simply the address of the header bytes. Word 0 holds
// the kind in its top byte and flags below, word 4 the distance to the next element, word 8 the
// distance to the data and word 12 the data size.
u32 ShapeElement::Word(u32 offset) const
{
    return Bytes::LoadBE32(reinterpret_cast<const u8*>(this) + offset);
}

void ShapeElement::SetWord(u32 offset, u32 value)
{
    Bytes::StoreBE32(reinterpret_cast<u8*>(this) + offset, value);
}

ShapeElement* ShapeElement::GetNext()
{
    // The distance is read as signed so that a link may also point backwards: 0xFFFFFFE0 means 32
    // bytes before this element. Zero ends the chain.
    const u32 next = Word(4);
    return next != 0 ? reinterpret_cast<ShapeElement*>(reinterpret_cast<u8*>(this) + static_cast<s32>(next))
                     : nullptr;
}

void* ShapeElement::GetData()
{
    const u32 offset = Word(8);
    return offset != 0 ? reinterpret_cast<u8*>(this) + static_cast<s32>(offset) : nullptr;
}

const void* ShapeElement::GetData() const
{
    return const_cast<ShapeElement*>(this)->GetData();
}

bool ShapeElement::SetData(void* data, u32 size)
{
    if (data == nullptr)
    {
        SetWord(8, 0);
        SetWord(12, 0);
        return true;
    }
    if (!OSIsHostInConsoleMemory(data, size))
        return false;
    // The distance is taken between console addresses, yet GetData adds it to the element's host
    // address. The element therefore has to lie in console memory like its data, and moving it
    // alone afterwards breaks the offset.
    const s64 offset = s64(OSHostToConsole(data)) - s64(OSHostToConsole(this));
    SetWord(8, static_cast<u32>(static_cast<s32>(offset)));
    SetWord(12, size);
    return true;
}

void ShapeElement::Destroy(ShapeElement* element)
{
    if (element == nullptr)
        return;
    // The rest of the chain goes first because the link is read from this element's header, and
    // because in a shape from Create the later elements lie inside the head's block.
    Destroy(element->GetNext());
    Jx::Allocator::IAllocator* allocator = GraphObject::GetAllocator();
    if (allocator == nullptr)
        return;
    // The data pointer is worked out from the header, so the data has to be freed while the
    // element still exists.
    if (element->GetOwnedDataFlag() && element->GetData() != nullptr)
        allocator->Free(element->GetData(), 0);
    // Create marks only the head as owned, so this single call releases the whole block and the
    // later elements skip it.
    if (element->GetOwnedFlag())
        allocator->Free(element, 0);
}

// The bits per texel of this console's texel kinds are not known to this
// program: every entry is 0, so textures with pixels of their own and palettes
// with colours of their own are refused until the table is filled in.
const u8 gTexelTypeToBpp[256] = {};

namespace
{
constexpr std::array<ARGB, 256> GreyRamp()
{
    std::array<ARGB, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = ARGB{0xFF, u8(i), u8(i), u8(i)};
    return colours;
}
} // namespace

const std::array<ARGB, 256> gARGBTable = GreyRamp();

u64 TextureElement::GetCreateSize(const CreateStruct& p, const u8* texelBpp)
{
    if (p.mTextureSharedData == 1)
        return kTextureHeaderBytes;
    u64 total = 0;
    if (p.mWidth > 0 && p.mHeight > 0)
    {
        const u32 bpp = SizingBpp(texelBpp, p.mTextureType);
        if (bpp == 0)
            return 0;
        u64 w = p.mWidth;
        u64 h = p.mHeight;
        // mNumMipmaps counts the levels after the base, so 0 still sizes one level. A 64 x 64
        // texture at 8 bits with one mipmap, of a kind without block rounding, takes 4096 + 1024
        // bytes plus the header, 5152 in all.
        for (u32 level = 0; level <= p.mNumMipmaps; ++level)
        {
            u64 pw = w;
            u64 ph = h;
            if (p.mTextureType == GSH_DXT1)
            {
                // Small levels are padded to whole blocks: with a table entry of 4 bits, the 1 x 1
                // level counts as 8 x 8 and takes 32 bytes.
                pw = AlignUp(pw, 8);
                ph = AlignUp(ph, 8);
            }
            else if (IsGstType(p.mTextureType))
            {
                pw = AlignUp(pw, 32);
                ph = AlignUp(ph, 16);
            }
            total = AlignUp(total, 32);
            total += (pw * bpp + 7) / 8 * ph;
            if (IsGstType(p.mTextureType))
                total += GstTypeHelper::GetGstBaseSize(p.mTextureType, u32(pw), u32(ph));
            if (total > 0xFFFFFFFFu)
                return 0;
            // Levels below 1 x 1 do not exist, so a larger mipmap count adds nothing and cannot
            // prolong the loop.
            if (w == 1 && h == 1)
                break;
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
    }
    return total + kTextureHeaderBytes;
}

u32 Shape::GetCreateSize(const CreateStruct& params)
{
    return GetCreateSize(params, gTexelTypeToBpp);
}

u32 Shape::GetCreateSize(const CreateStruct& params, const u8* texelBpp)
{
    return Plan(params, texelBpp).mTotal;
}

Shape* Shape::CreateAt(const CreateStruct& p, void* memory)
{
    return CreateAt(p, memory, gTexelTypeToBpp);
}

Shape* Shape::CreateAt(const CreateStruct& p, void* memory, const u8* texelBpp)
{
    const Layout l = Plan(p, texelBpp);
    if (l.mTotal == 0 || memory == nullptr)
        return nullptr;
    u8* base = static_cast<u8*>(memory);
    // Later steps rely on this clearing: the last element's link stays 0 and ends the chain, and
    // the comment text reads as empty. The memory must hold at least mTotal bytes.
    std::memset(base, 0, l.mTotal);
    const u32 common = SHP_FLAG_CREATED | (p.mCompressed == 1 ? SHP_FLAG_COMPRESSED : 0u);
    const u32 sel = p.mShapeElements;

    ShapeElement* previous = nullptr;
    u32 previousAt = 0;
    // Writes the kind and flags, then links the previous element to this one. Calls must follow
    // ascending offsets, since the link is the plain difference: a clip at 32 after a texture at 0
    // stores 32 in the texture's word 4.
    const auto place = [&](u32 at, u32 kind, u32 flags)
    {
        auto* e = reinterpret_cast<Shape*>(base + at);
        e->SetWord(0, (kind << 24) | (flags & 0xFFFFFFu));
        if (previous != nullptr)
            static_cast<Shape*>(previous)->SetWord(4, at - previousAt);
        previous = e;
        previousAt = at;
        return e;
    };

    if ((sel & SHP_SELECT_TEXTURE) != 0)
    {
        u32 flags = common | TextureFlags(p);
        // The raw table entry is used here, so 15 stays 15. A kind whose entry is 0 does not get
        // the swizzled flag, even when its data is shared.
        const u32 bpp = p.mTextureType < 256 ? texelBpp[p.mTextureType] : 0u;
        if (p.mSwizzledTexture == 1 && (bpp == 4 || bpp == 8 || bpp == 15 || bpp == 16 || bpp == 32))
            flags |= SHP_FLAG_SWIZZLED;
        Shape* t = place(l.mTexture, p.mTextureType & 0xFFu, flags);
        // A shared texture points at its data later (SetData); an empty one has none.
        t->SetWord(8, p.mTextureSharedData == 1 || l.mTextureBytes != 0 ? kTextureHeaderBytes : 0);
        t->SetWord(12, l.mTextureBytes);
        t->SetWord(16, p.mShapeX);
        t->SetWord(20, p.mShapeY);
        t->SetWidth(p.mWidth);
        t->SetHeight(p.mHeight);
    }
    if ((sel & SHP_SELECT_PALETTE) != 0)
    {
        Shape* c = place(l.mPalette, p.mClutType & 0xFFu, common);
        // A shared palette starts with no data at all, so GetData answers null until SetData is
        // called.
        c->SetWord(8, l.mPaletteBytes != 0 ? kLongHeaderBytes : 0);
        c->SetWord(12, l.mPaletteBytes);
    }
    if ((sel & SHP_SELECT_CLIP) != 0)
    {
        Shape* c = place(l.mClip, SHP_CLIP, common);
        c->SetWord(16, p.mClipX);
        c->SetWord(20, p.mClipY);
        c->SetWord(24, p.mClipWidth);
        c->SetWord(28, p.mClipHeight);
    }
    if ((sel & SHP_SELECT_HOT_SPOTS) != 0)
    {
        Shape* h = place(l.mHotSpots, SHP_HOT_SPOTS, common);
        const u32 bytes = u32(HotSpotBytes(p));
        h->SetWord(8, bytes != 0 ? kLongHeaderBytes : 0);
        h->SetWord(12, bytes);
        h->SetWord(16, p.mCenterX);
        h->SetWord(20, p.mCenterY);
        h->SetWord(24, p.mDimension);
        h->SetWord(28, p.mNumHotSpots);
    }
    if ((sel & SHP_SELECT_JXGL) != 0)
    {
        Shape* j = place(l.mJxgl, SHP_JXGL, common);
        j->SetWord(8, kShortHeaderBytes);
        j->SetWord(12, p.mJxglBinSize);
        // The block opens with its own size as text, cut to fit the block.
        char tag[24];
        // The longest text is 4 letters and 10 digits, which fits the buffer. A block size of 4
        // gives "JxGL4" cut to "JxGL"; a size of 64 stores the six characters of "JxGL64" and
        // leaves the rest clear.
        const int n = std::snprintf(tag, sizeof tag, "JxGL%u", p.mJxglBinSize);
        const u32 copy = n > 0 ? (u32(n) < p.mJxglBinSize ? u32(n) : p.mJxglBinSize) : 0u;
        std::memcpy(base + l.mJxgl + kShortHeaderBytes, tag, copy);
    }
    if ((sel & SHP_SELECT_COMMENT) != 0)
    {
        Shape* c = place(l.mComment, SHP_COMMENT, common);
        c->SetWord(8, kShortHeaderBytes);
        c->SetWord(12, p.mCommentLength + 1u); // the text and its terminator, cleared
    }
    return reinterpret_cast<Shape*>(base);
}

Shape* Shape::Create(const CreateStruct& params, s32 /*memoryDirection*/)
{
    // The allocators of this program take no memory direction.
    const u32 size = GetCreateSize(params);
    Jx::Allocator::IAllocator* allocator = GraphObject::GetAllocator();
    if (size == 0 || allocator == nullptr)
        return nullptr;
    // Plan aligns offsets from the start of the block, by up to 32, so the addresses are aligned
    // only if the block itself starts on a 32-byte boundary.
    const Jx::TagValuePair alignment(Jx::kTagAlignment, 32u);
    const Jx::TagValuePair name(Jx::kTagName, static_cast<const void*>("cr_shp"), &alignment);
    void* memory = allocator->Alloc(size, name);
    // CreateAt answers null for null memory, so a failed allocation takes the same way out as a
    // refusal.
    Shape* shape = CreateAt(params, memory);
    if (shape == nullptr)
    {
        if (memory != nullptr)
            allocator->Free(memory, 0);
        return nullptr;
    }
    // Set only after CreateAt, which clears the block and rewrites word 0. A shape placed directly
    // with CreateAt lacks the flag, and Destroy leaves its memory to the caller.
    shape->SetWord(0, shape->Word(0) | SHP_FLAG_OWNED);
    return shape;
}

ShapeElement* Shape::GetElement(u32 selector)
{
    for (ShapeElement* e = this; e != nullptr; e = e->GetNext())
    {
        if (MatchesSelector(e->GetKind(), selector))
            return e;
    }
    return nullptr;
}

GstTypeInfo GstTypeHelper::GetGstTypeInfo(u32 texelType)
{
    static constexpr u32 kWidths[4] = {1, 2, 4, 8};
    if (texelType >= 8 && texelType <= 11)
        return {kWidths[texelType - 8], 2, 1};
    if (texelType >= 12 && texelType <= 15)
        return {kWidths[texelType - 12], 2, 2};
    // The 1 x 1 block keeps the division in GetGstBaseSize defined for other types.
    return {1, 1, 0};
}

u32 GstTypeHelper::GetGstBaseSize(u32 texelType, u32 width, u32 height)
{
    const GstTypeInfo info = GetGstTypeInfo(texelType);
    // Type 9 has 2 x 2 blocks, so 64 x 64 texels give 4096 / 4 = 1024 bytes.
    // TextureElement::GetCreateSize passes sides rounded to 32 and 16, which makes the division
    // exact.
    return u32(u64(width) * height / (info.mBlockWidth * info.mBlockHeight));
}

} // namespace VrelShape
