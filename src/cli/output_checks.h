#pragma once

// What rx90conv checks of an output before it writes anything.

#include <QString>

namespace cli {

// The file an OUTPUT argument names: "-" is standard output, as for any Unix tool (written in
// place, as a pipe or a device is, through the process's own descriptor).
QString outputFile(const QString& argument);

// Raises rtl::IoError naming the output when it is the input file itself (by identity: links
// and other spellings of the name count), whose data the write would destroy.
void refuseInputAsOutput(const QString& input, const QString& output);

// Raises rtl::IoError naming an output that exists: for a default output beside the input, which
// is often the user's own file.
void refuseExistingDefaultOutput(const QString& output, const QString& option);

} // namespace cli
