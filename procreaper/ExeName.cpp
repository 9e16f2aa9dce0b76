#include "ExeName.h"

#include <string_view>

namespace procreaper {

QByteArray fileNamePart(const QByteArray &path)
{
    const std::string_view view(path.constData(), size_t(path.size()));
    const auto separator = view.find_last_of("/\\:");
    if (separator == std::string_view::npos)
        return path;
    return path.mid(qsizetype(separator) + 1);
}

bool isWordProcessName(const QByteArray &name)
{
    // The desktop word processor runs as WINWORD.EXE elsewhere; here its engine
    // runs as soffice.bin.
    const QByteArray upper = name.toUpper();
    return upper.contains("WINWORD.EXE") || upper.contains("SOFFICE.BIN");
}

} // namespace procreaper
