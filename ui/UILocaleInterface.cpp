/*
 * Resolves a UI text id, letting a non-null run-time string take precedence over the table's text
 * for that id.
 */
#include "ui/UILocaleInterface.h"

#include "text/StringManager.h"

namespace Mirel::Kyv
{

const char16_t* UILocaleInterface::GetLocalisedText(const char* textId)
{
    if (const char16_t* text = StringManager::Manager::GetMe()->GetDynamicString(textId))
        return text;
    return StringManager::Manager::GetStringFromDatabase(textId);
}

} // namespace Mirel::Kyv
