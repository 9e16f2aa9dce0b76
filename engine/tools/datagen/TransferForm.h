#pragma once
#include "DocIo.h"
#include "FormLayout.h"

namespace datagen {

// Writes the transfer form template: the blank form drawn in the first page's
// header, the text boxes over its fields in the body.
void writeTransferForm(UnoSession &session, const QString &path, const Drawing &drawing, const QList<Field> &fields);

// Reloads a written template and checks what the host program relies on: the
// body's text boxes come back alone, in their order, over their fields, with
// their formatting (also after text is written into them as the program does),
// and the drawing is still in the header. Throws EngineError naming every fault.
void checkTransferForm(UnoSession &session, const QString &path);

} // namespace datagen
