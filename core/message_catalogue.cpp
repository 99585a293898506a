// Catalogue texts by id, through the platform (the string-table resource on Windows).
#include "core/messages.h"
#include "core/platform.h"

namespace zarnik {

std::string messageText(MessageId id) { return platform::catalogueText(static_cast<int>(id)); }

}  // namespace zarnik
