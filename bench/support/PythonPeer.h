#pragma once
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace benchsupport {

// What a python-uno peer script printed as one JSON object: its timed samples
// (ms) and whether its own check of the result passed.
struct PeerResult {
    bool ran = false;
    std::vector<double> samples;
    bool verified = false;
    QJsonObject output; // everything it printed, for its own further values
};

// Runs a peer script with the system's python (where the engine's python-uno
// lives), its errors passed through; ran is false when it failed or took over
// ten minutes.
PeerResult runPythonPeer(const QString &script, const QStringList &args);

double median(std::vector<double> v);

} // namespace benchsupport
