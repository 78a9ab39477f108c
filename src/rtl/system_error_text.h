#pragma once

// The operating system's reasons for a failed file operation, in Ukrainian: the system's own
// texts depend on its language and are English on most machines.

#include <QString>

namespace rtl {

// The reason for an errno value; one without a text of ours is named by its number.
QString systemErrorText(int errorNumber);

} // namespace rtl
