/*
 * Holds the fixed table of cut-scene events, whose subtitle arrays start empty; an array frees its
 * records through the allocator pointer it took at construction.
 */
#include "movies/SubtitleCutScene.h"

#include "foundation/memory/GlobalAllocator.h"

namespace KESTRA::NCutSceneSubtitles
{

namespace
{

cCutSceneSubtitles::EVENTINDEX sEvents[cCutSceneSubtitles::kEventCount];

} // namespace

cSubtitleArray::cSubtitleArray() : mpAllocator(GlobalAllocator::GetSingleton().GetIAllocator()) {}

cSubtitleArray::~cSubtitleArray()
{
    // An empty array frees nothing.
    if (mSubTitle != nullptr && mpAllocator != nullptr)
        mpAllocator->Free(mSubTitle, 0);
    mSubTitle = nullptr;
    mNumberOfSubtitle = 0;
}

const cCutSceneSubtitles::EVENTINDEX* cCutSceneSubtitles::GetEvents()
{
    return sEvents;
}

} // namespace KESTRA::NCutSceneSubtitles
