/*
 * Keeps one copy of the services installed at start-up and hands it out by reference; the language
 * query turns a missing callback, a null and an empty code alike into null.
 */
#include "streaming/StreamingGameServices.h"

namespace VOQ
{
namespace
{
StreamingGameServices s_Services;
} // namespace

void SetStreamingGameServices(const StreamingGameServices& services)
{
    s_Services = services;
}

const StreamingGameServices& GetStreamingGameServices()
{
    return s_Services;
}

const char* GetStreamingLanguage()
{
    const char* language = s_Services.mpGetLanguage ? s_Services.mpGetLanguage() : nullptr;
    return language != nullptr && *language != '\0' ? language : nullptr;
}

} // namespace VOQ
