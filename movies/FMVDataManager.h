// Movies that arrive as streamed "MEM" assets, kept so that they can be played
// from memory (no movie of this game does).
//
// The manager registers its asset handler for "MEM" when it is made and takes
// it out when it goes. Each loaded asset takes the first free of eight records
// under the last part of its file name (after the last backslash); GetAsset
// finds the first record whose name begins with the name asked for. The asset's
// bytes stay where the bundle put them. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"
#include "streaming/PloskAssetHandler.h"

namespace KESTRA
{

class FMVDataManager : public Singleton<FMVDataManager>
{
public:
    static constexpr u32 kAssetCount = 8;
    static constexpr u32 kNameSize = 33;

    struct FMVAsset
    {
        void* m_pAsset = nullptr;
        u32 m_AssetSize = 0;
        char m_Name[kNameSize] = {};
    };

    FMVDataManager();
    ~FMVDataManager();

    // What the "MEM" handler calls.
    void AssetLoad(void* data, u32 size, const char* fileName) { AddAsset(data, size, fileName); }
    void AssetUnLoad(void* data) { RemoveAsset(data); }

    // Takes the first free record; nothing is recorded when all eight are used.
    void AddAsset(void* data, u32 size, const char* fileName);
    // Empties the record that holds data.
    void RemoveAsset(void* data);
    // The data and size of the first record whose name begins with name.
    [[nodiscard]] bool GetAsset(const char* name, void** data, u32* size) const;

    [[nodiscard]] const FMVAsset& GetRecord(u32 index) const { return m_Asset[index % kAssetCount]; }

private:
    FMVAsset m_Asset[kAssetCount];
};

// The loader of "MEM" assets: hands each one to the movie data manager.
class cFMVAssetHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

extern cFMVAssetHandler gFMVAssetHandler;

} // namespace KESTRA
