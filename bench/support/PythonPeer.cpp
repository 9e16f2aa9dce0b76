/*
 * Runs a Python script to its end and turns the JSON object it prints into samples and a verdict,
 * and gives the median used to compare such samples.
 */
#include "PythonPeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>

namespace benchsupport {

PeerResult runPythonPeer(const QString &script, const QStringList &args)
{
    QProcess py;
    py.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    py.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + args);
    PeerResult r;
    // Leaves r at its defaults, so a failure shows as ran false with no samples.
    if (!py.waitForFinished(600000) || py.exitCode() != 0)
        return r;
    // The whole output must be one JSON document; other text printed there would leave the object
    // empty.
    const QJsonObject result = QJsonDocument::fromJson(py.readAllStandardOutput().trimmed()).object();
    for (const auto &v : result.value(QStringLiteral("samples")).toArray())
        r.samples.push_back(v.toDouble());
    r.verified = result.value(QStringLiteral("verified")).toBool();
    r.output = result;
    r.ran = true;
    return r;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace benchsupport
