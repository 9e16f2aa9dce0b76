#pragma once
#include <QString>

// Documents made through a private engine for the text-filling and page tests.
namespace textfixture {

// Five pages, each starting with "頁N" on a paragraph of its own after a page
// break. Page 1 holds the bookmark "宛名" over "山田太郎" and "長文" over two
// whole paragraphs; the placeholder "{氏名}" stands on pages 1 and 4 and in the
// page header; page 2 holds "$NAME$", "a.b", "axb" and "^p".
void writeFivePages(const QString &path);
// The text of the long bookmark, in Word's characters (CR between paragraphs).
QString longBookmarkText();
// A short document of two paragraphs to insert.
void writeInsertable(const QString &path);
QString insertableFirstParagraph();

} // namespace textfixture
