// The base of a character definition's client ("RCB" files), shared by the
// animation plugin and the entity animation module: the client holds one take
// of the loaded character while its owner plays it (other clients of the same
// asset hold takes of their own), and its owner registers it by one rule.
#pragma once

#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "streaming/PloskAssetClient.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

class CharacterAssetClient : public cPloskAssetClient
{
public:
    ~CharacterAssetClient() override { ReleaseCharacter(); }
    // Gives back the character this client took, if it took one.
    void ReleaseCharacter();
    // The character this client holds a take of, or null.
    [[nodiscard]] ChrCntl_ChrInfo_s* TakenCharacter() const { return m_pCharacter; }

protected:
    // The loaded character of a character block (IsCharacterBlock), taken in
    // place of the one held: null, and nothing taken, for a block refused. The
    // new take comes before the old one is given back, so data taken again
    // from the same block keeps its record; beforeRelease(the block held)
    // runs between the two (the owner lets go of views of another block's
    // record before that record may go).
    template <class F> ChrCntl_ChrInfo_s* TakeCharacter(void* data, u32 size, F&& beforeRelease)
    {
        ChrCntl_ChrInfo_s* character = Jx::KZV::Character_FromLoadedAsset(data, size);
        beforeRelease(m_pTakenBlock);
        ReleaseCharacter();
        if (character != nullptr)
        {
            m_pCharacter = character;
            m_pTakenBlock = data;
        }
        return character;
    }
    // A block that can hold a character: its loader's record and more.
    [[nodiscard]] static bool IsCharacterBlock(const void* data, u32 size)
    {
        return data != nullptr && size > kLoaderRecordSize;
    }

private:
    static constexpr u32 kLoaderRecordSize = 16;
    // The character this client holds a take of and its block, or null.
    ChrCntl_ChrInfo_s* m_pCharacter = nullptr;
    const void* m_pTakenBlock = nullptr;
};

// The owners' registration of their client for the character file fileId: 0
// unhooks the owner only (the client stays in its asset's list until the
// owner goes); once the owner's resources were removed (justRemoved) a
// registered client is taken out and registers afresh; a refused
// registration (no record could be made) leaves added false, to be tried at
// the next call.
template <class Owner>
void RegisterCharacterClient(CharacterAssetClient& client, Owner*& clientOwner, Owner* owner, u32 fileId,
                             bool& added, bool& justRemoved)
{
    if (fileId == 0)
    {
        clientOwner = nullptr;
        return;
    }
    if (justRemoved)
    {
        if (clientOwner != nullptr && added)
        {
            added = false;
            gPloskAssetManager.AssetClientRemove(&client);
        }
        justRemoved = false;
    }
    if (added)
        return;
    cPloskFileIdentifier file;
    file.SetFileName(fileId, "RCB");
    clientOwner = owner;
    added = gPloskAssetManager.AssetClientAdd(&client, &file);
}
