#pragma once
#include "engine/model/WordDocument.h"

#include <QImage>
#include <QString>

// The first page of a document as the engine prints it: exported to PDF by the
// engine, rendered by the system's PDF renderer, independent of the engine's
// screen.
namespace pageimage {

// Null when the export or the rendering failed.
QImage firstPage(const engine::Word::Document &doc, const QString &workDir, int dpi);
// The pixel at a point of the page given in millimetres from its top left corner.
inline QPoint at(double xMm, double yMm, int dpi)
{
    return QPoint(int(xMm / 25.4 * dpi + 0.5), int(yMm / 25.4 * dpi + 0.5));
}
// Whether a pixel within `radius` of `p` is close to `colour` (each channel
// within 60); "drawn" checks look for ink, not for exact shades.
bool nearColour(const QImage &page, QPoint p, int radius, QColor colour);

} // namespace pageimage
