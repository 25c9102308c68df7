// Model blocks for the render framework's tests: written by the model writer,
// copied into console memory (32-byte aligned, as a stream buffer holds them)
// and handed to the asset manager or the relocator.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tools/writers/RpmWriter.h"

namespace ModelTest
{

// A block of console memory holding bytes; freed with the object.
class ConsoleBlock
{
public:
    ConsoleBlock() = default;
    explicit ConsoleBlock(const std::vector<u8>& bytes) { Assign(bytes); }
    ConsoleBlock(const ConsoleBlock&) = delete;
    ConsoleBlock& operator=(const ConsoleBlock&) = delete;
    ~ConsoleBlock() { Release(); }

    void Assign(const std::vector<u8>& bytes)
    {
        Release();
        mSize = static_cast<u32>(bytes.size());
        mData = static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(mSize == 0 ? 32 : mSize,
                                                                               "model test block", 0, 32, 0));
        if (mData != nullptr && mSize != 0)
        {
            std::memcpy(mData, bytes.data(), mSize);
        }
    }
    void Release()
    {
        if (mData != nullptr)
        {
            KESTRA::GlobalAllocator::GetSingleton().Free(mData, mSize);
            mData = nullptr;
        }
    }
    u8* data() const { return mData; }
    u32 size() const { return mSize; }

private:
    u8* mData = nullptr;
    u32 mSize = 0;
};

// A model file in the asset manager: its bytes, its identifier.
struct LoadedAsset
{
    ConsoleBlock block;
    cPloskFileIdentifier id;
    bool loaded = false;

    void Load(const std::string& name, const char* ext, const std::vector<u8>& bytes)
    {
        block.Assign(bytes);
        mName = name;
        id.SetFileName(mName.c_str(), cPloskFileIdentifier::HashBaseName(mName.c_str()),
                       cPloskFileIdentifier::HashExtension(ext));
        loaded = gPloskAssetManager.AssetLoad(block.data(), block.size(), &id);
    }
    void Unload()
    {
        if (block.data() != nullptr)
        {
            gPloskAssetManager.AssetUnLoad(block.data(), 0, &id);
        }
    }

private:
    std::string mName;
};

inline std::vector<u8> DemoBlock(const std::string& name, RpmWriter::Layout* layout = nullptr)
{
    RpmWriter::Model m;
    EXPECT_TRUE(RpmWriter::Demo(name, m)) << name;
    return RpmWriter::Write(m, layout);
}

// The writer's demo with every record of the layout.
inline RpmWriter::Model RichModel()
{
    RpmWriter::Model m;
    EXPECT_TRUE(RpmWriter::Demo("rich", m));
    return m;
}

} // namespace ModelTest
