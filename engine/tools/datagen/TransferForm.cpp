#include "TransferForm.h"
#include "FormDrawing.h"
#include "FormFields.h"
#include "PageSetup.h"

namespace datagen {

void writeTransferForm(UnoSession &session, const QString &path, const Drawing &drawing, const QList<Field> &fields)
{
    OpenDoc doc = newTextDocument(session);
    setUpA4Portrait(doc, {10, 10, 10, 10});
    // The drawing first: the body's boxes then follow it in the draw page.
    drawIntoHeader(doc, primaryHeader(doc), drawing);
    insertFields(doc, fields);
    storeCopy(doc, path, QStringLiteral("MS Word 97"));
}

} // namespace datagen
