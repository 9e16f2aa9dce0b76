#pragma once
#include "DocIo.h"

// The small documents the tests open: each is written, then loaded again to
// prove it does what the tests expect of it. Writers and checks throw EngineError.
namespace datagen {

inline const QString kPlainText = QStringLiteral("これは試験用の普通の文書です。");
inline const QString kFixturePassword = QStringLiteral("secret");

// An empty A4 portrait page with Word's Japanese default margins.
void writeBlankDocument(UnoSession &session, const QString &path);
void checkBlankDocument(UnoSession &session, const QString &path);

// One paragraph of text.
void writePlainDocument(UnoSession &session, const QString &path);
void checkPlainDocument(UnoSession &session, const QString &path);

// The plain document, encrypted: the engine asks for the password on loading.
void writePasswordDocument(UnoSession &session, const QString &path);
void checkPasswordDocument(UnoSession &session, const QString &path);

// The first half of a valid .doc: a compound file cut off in the middle, which
// the engine offers to repair and, told to abort, refuses to load.
void writeDamagedDocument(const QString &validDoc, const QString &path);
void checkDamagedDocument(UnoSession &session, const QString &path);

// Three tables in the body, in this reading order, with a table in a text frame
// between the first two (the body's tables leave it out):
// 1. three rows A, B, C of three cells, each row with its own shading, borders,
//    typeface style and height;
// 2. a heading row and two blocks of two rows ("見出し", "1上", "1下", "2上", "2下");
// 3. merged cells: B2:C2 one cell, A2:A3 one cell.
void writeTablesDocument(UnoSession &session, const QString &path);
void checkTablesDocument(UnoSession &session, const QString &path);

} // namespace datagen
