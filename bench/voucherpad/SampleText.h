#pragma once
#include <QString>

namespace voucherpad {

// The same texts as the python peers: two names of one length in turn, so that
// every run has a change to write and every file has the same size.
inline QString sampleText(int i)
{
    return i % 2 ? QStringLiteral("株式会社ベンチ商事%1").arg(i % 1000, 3, 10, QLatin1Char('0'))
                 : QStringLiteral("東西ベンチ株式会社%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace voucherpad
