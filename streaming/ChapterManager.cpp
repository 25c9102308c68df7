#include "streaming/ChapterManager.h"

#include <cstring>

namespace ChapterId
{
const char* const gChapterIdEnumNames[eChapterId_LIMIT] = {"NONE", "FRONT_END", "TENZ_FRONTEND",
                                                           "TENZ_STANDARD"};
} // namespace ChapterId

const SChapterInfo gChapterFlow[kChapterFlowCount] = {
    {ChapterId::NONE, "TenzLanguageSelect", "LanguageSelect.fng"},
    {ChapterId::TENZ_FRONTEND, "Frontend", "JxLegalFMV.fng"},
    {ChapterId::TENZ_FRONTEND, "Frontend", "tenz_HSV_splash.fng"},
    {ChapterId::TENZ_STANDARD, "TenuraBL", nullptr},
};

const SChapterInfo* ChapterData::GetChapterInfo(ChapterId::EChapterId id) const
{
    for (const SChapterInfo& row : gChapterFlow)
    {
        if (row.m_ChapterId == id)
        {
            return &row;
        }
    }
    return nullptr;
}

const SChapterInfo* ChapterData::GetChapterInfo(const char* level)
{
    if (level == nullptr)
    {
        return nullptr;
    }
    for (int i = 0; i < kChapterFlowCount; ++i)
    {
        if (std::strcmp(gChapterFlow[i].m_pLevelName, level) != 0)
        {
            continue;
        }
        if (gChapterFlow[i].m_ChapterId == ChapterId::TENZ_FRONTEND && i + 1 < kChapterFlowCount)
        {
            const bool later = mbFrontEndAsked;
            mbFrontEndAsked = true;
            return later ? &gChapterFlow[i + 1] : &gChapterFlow[i];
        }
        return &gChapterFlow[i];
    }
    return nullptr;
}
