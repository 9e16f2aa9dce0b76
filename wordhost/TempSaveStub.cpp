/*
 * Gives the form's overwrite and save button handlers empty bodies.
 */
#include "qvVaziVu.h"
namespace wordhost {
void TqvWordFormEx::btnOverWriteClick(QObject *) {}
void TqvWordFormEx::btnFileSaveClick(QObject *) {}
}
