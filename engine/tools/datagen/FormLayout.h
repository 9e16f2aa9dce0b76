#pragma once
#include <QList>
#include <QString>

// The transfer form (払込取扱票) as plain geometry, in millimetres from the
// page's top-left corner: the one place both the printed drawing and the text
// boxes over its fields take their positions from, so they cannot drift apart.
namespace datagen {

struct MmRect {
    double x, y, w, h;
};

enum class Face { Mincho, Gothic };
enum class Align { Left, Center, Right };

struct Caption {
    MmRect r;
    QString text; // '\n' starts a new line
    double pt;
    Face face = Face::Gothic;
    Align align = Align::Left;
    bool bold = false;
};

struct Line {
    double x1, y1, x2, y2;
    double widthMm;
    bool dashed = false;
};

struct Box {
    MmRect r;
    double widthMm;
};

struct Ellipse {
    MmRect r;
    double widthMm;
    bool dashed = false;
};

struct Drawing {
    QList<Box> boxes;
    QList<Line> lines;
    QList<Ellipse> ellipses;
    QList<Caption> captions;

    int shapeCount() const { return int(boxes.size() + lines.size() + ellipses.size() + captions.size()); }
};

// One text box the host program writes into (or, for the note, leaves alone).
struct Field {
    QString name;     // readable name; the .doc format does not keep it
    MmRect r;
    double pt;
    Face face = Face::Mincho;
    Align align = Align::Left;
    double letterSpacingMm = 0;  // spreads digits over the printed digit cells
    QString initial;             // what the template holds
    QString sample;              // what the preview shows
};

inline constexpr double kPageWidthMm = 210.0;
inline constexpr double kPageHeightMm = 297.0;
inline constexpr unsigned kInkColour = 0x1F4E9E; // the blue the form is printed in

QString faceName(Face face);
Drawing transferFormDrawing();
// In the order the host program counts them (1-based index = position + 1).
QList<Field> transferFormFields();

} // namespace datagen
