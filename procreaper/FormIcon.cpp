#include "FormIcon.h"

#include <QPixmap>

namespace procreaper {

namespace {

// Kept to the 16-colour palette so it looks the same on any display.
const char *const iconXpm[] = {
    "16 16 6 1",
    "  c None",
    "k c #000000",
    "w c #FFFFFF",
    "b c #0000FF",
    "r c #FF0000",
    "s c #C0C0C0",
    " kkkkkkkk       ",
    " kwwwwwwkk      ",
    " kwwwwwwksk     ",
    " kwbbbbwkkkk    ",
    " kwwwwwwwwwk    ",
    " kwbbbbbbbwk    ",
    " kwwwwwwwwwk    ",
    " kwbbbrrbbwk  rr",
    " kwwwwwrrwwk rr ",
    " kwbbbbbrrwkrr  ",
    " kwwwwwwwrrrr   ",
    " kwbbbbbbbrr    ",
    " kwwwwwwwrrrr   ",
    " kwbbbbbrrwkrr  ",
    " kwwwwwrrwwk rr ",
    " kkkkkrrkkkk  rr",
};

} // namespace

QIcon formIcon()
{
    return QIcon(QPixmap(iconXpm));
}

} // namespace procreaper
