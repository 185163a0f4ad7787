// PrintableText and NameInMessage for the file layer and the tools that use
// it: names and lines read from files that may be damaged, made fit for a
// message (see platform/message_text.h, where they are defined once).
#pragma once

#include "platform/message_text.h"

namespace jynDisk {

using platform::NameInMessage;
using platform::PrintableText;

}  // namespace jynDisk
