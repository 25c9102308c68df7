/*
 * Builds and walks shape elements whose links are kept as big-endian byte offsets from the element
 * itself, not as pointers. Create takes a block from the graph allocator and lets CreateAt fill in
 * its header; SetData later links the pixels, and Destroy gives back what the elements are marked
 * as owning.
 */
#include "streaming/movies/Shape.h"

#include <cstring>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"

namespace VrelShape
{

namespace
{

bool Supported(const CreateStruct& p)
{
    // Accepts a lone texture element that brings shared data or has no area, so a created block is
    // the bare header and never includes room for pixels.
    if (p.mShapeElements != SHP_SELECT_TEXTURE)
        return false;
    return p.mTextureSharedData == 1 || p.mWidth == 0 || p.mHeight == 0;
}

} // namespace

void CreateStruct::Init()
{
    std::memset(this, 0, sizeof *this);
}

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
    const u32 next = Word(4);
    // The offset is signed, because the next element may lie at a lower address; zero ends the
    // list.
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
    // Data below the element gives a negative distance: 0x100 bytes below is stored as 0xFFFFFF00,
    // which GetData casts back to -256.
    const s64 offset = s64(OSHostToConsole(data)) - s64(OSHostToConsole(this));
    SetWord(8, static_cast<u32>(static_cast<s32>(offset)));
    SetWord(12, size);
    return true;
}

void ShapeElement::Destroy(ShapeElement* element)
{
    if (element == nullptr)
        return;
    // The rest of the list goes first, since the link to it is read from this element's memory,
    // which is freed below.
    Destroy(element->GetNext());
    Jx::Allocator::IAllocator* allocator = GraphObject::GetAllocator();
    if (allocator == nullptr)
        return;
    if (element->GetOwnedDataFlag() && element->GetData() != nullptr)
        allocator->Free(element->GetData(), 0);
    if (element->GetOwnedFlag())
        allocator->Free(element, 0);
}

u32 Shape::GetCreateSize(const CreateStruct& params)
{
    return Supported(params) ? kTextureHeaderBytes : 0;
}

Shape* Shape::CreateAt(const CreateStruct& p, void* memory)
{
    if (!Supported(p) || memory == nullptr)
        return nullptr;
    std::memset(memory, 0, kTextureHeaderBytes);
    Shape* shape = static_cast<Shape*>(memory);
    u32 flags = SHP_FLAG_CREATED;
    if (p.mCompressed == 1)
        flags |= SHP_FLAG_COMPRESSED;
    shape->SetWord(0, (p.mTextureType << 24) | flags);
    shape->SetWord(4, 0);
    // Zero makes GetData answer null; otherwise it starts at the first byte behind the header
    // until SetData replaces it.
    shape->SetWord(8, p.mTextureSharedData == 1 ? kTextureHeaderBytes : 0);
    shape->SetWord(12, 0);
    shape->SetWord(16, p.mShapeX);
    shape->SetWord(20, p.mShapeY);
    shape->SetWidth(p.mWidth);
    shape->SetHeight(p.mHeight);
    return shape;
}

Shape* Shape::Create(const CreateStruct& params, s32 /*memoryDirection*/)
{
    const u32 size = GetCreateSize(params);
    Jx::Allocator::IAllocator* allocator = GraphObject::GetAllocator();
    if (size == 0 || allocator == nullptr)
        return nullptr;
    const Jx::TagValuePair alignment(Jx::kTagAlignment, 32u);
    const Jx::TagValuePair name(Jx::kTagName, static_cast<const void*>("cr_shp"), &alignment);
    void* memory = allocator->Alloc(size, name);
    Shape* shape = CreateAt(params, memory);
    if (shape == nullptr)
    {
        if (memory != nullptr)
            allocator->Free(memory, 0);
        return nullptr;
    }
    // Set here and not in CreateAt, whose memory belongs to its caller.
    shape->SetWord(0, shape->Word(0) | SHP_FLAG_OWNED);
    return shape;
}

ShapeElement* Shape::GetElement(u32 selector)
{
    // Shapes hold a single texture element.
    return selector == SHP_SELECT_TEXTURE ? this : nullptr;
}

} // namespace VrelShape
