#pragma once

#include <QByteArray>

namespace procreaper {

// The part of a path after its folder. Names that came from other systems may
// use '\' or a drive's ':' as well as '/', so all three end a folder part.
QByteArray fileNamePart(const QByteArray &path);

// Whether an executable name belongs to a word processor whose left-over
// processes may need ending. Letter case does not matter; only ASCII letters
// are folded, as the name is bytes of unknown encoding.
bool isWordProcessName(const QByteArray &name);

} // namespace procreaper
