/*
 * Gives back the taken block once; a second call does nothing.
 */
#include "hybrids/CharacterAssetClient.h"

void CharacterAssetClient::ReleaseCharacter()
{
    if (m_pTakenBlock != nullptr)
        Jx::KZV::Character_ReleaseLoadedAsset(m_pTakenBlock);
    m_pTakenBlock = nullptr;
    m_pCharacter = nullptr;
}
