// Filling the document through its text: placeholders, bookmarks, inserted
// files, and the page the selection goes to.
#include "DocumentPartPrivate.h"
#include "engine/EngineError.h"
#include "engine/model/WordBookmarks.h"
#include "engine/model/WordSelection.h"
#include "engine/model/WordView.h"

#include <QFile>
#include <QFileInfo>
#include <exception>

namespace wordhost {

namespace {

using namespace engine::Word;

const QString StartOfDoc = QStringLiteral("\\StartOfDoc");

int breakTypeOf(int insertType)
{
    switch (insertType) {
    case 0: return wdSectionBreakContinuous;
    case 1: return wdPageBreak;
    case 2: return wdSectionBreakNextPage;
    // The break the word processor inserts when given no type.
    default: return wdPageBreak;
    }
}

} // namespace

void DocumentPart::wdfReplaceString(const QString &StrText, const QString &UserStr)
{
    if (!d->FwdfFileOpened)
        return;
    const auto gate = EnterDocument();
    d->FwdfWordDoc->document().Bookmarks().Item(StartOfDoc).Select();
    Find f = d->FwdfWordApp->Selection().Find();
    f.ClearFormatting();
    f.Execute(StrText, UserStr, wdReplaceAll);
}

void DocumentPart::wdfReplaceBookMark(const QString &BookName, const QString &UserStr)
{
    if (!d->FwdfFileOpened)
        return;
    try {
        const auto gate = EnterDocument();
        d->FwdfRange = d->FwdfWordDoc->document().Bookmarks().Item(BookName).Range();
        // An empty range's Delete would take the character after the bookmark.
        if (!d->FwdfRange.isEmpty())
            d->FwdfRange.Delete(wdCharacter);
        d->FwdfRange.InsertAfter(UserStr);
        d->FwdfRange.Bookmarks().Add(BookName);
    } catch (const std::exception &) {
    }
}

QString DocumentPart::wdfGetBookMarkText(const QString &BookName)
{
    QString result;
    if (!d->FwdfFileOpened)
        return result;
    try {
        const auto gate = EnterDocument();
        d->FwdfRange = d->FwdfWordDoc->document().Bookmarks().Item(BookName).Range();
        result = d->FwdfRange.Text();
    } catch (const std::exception &) {
        result.clear();
    }
    return result;
}

void DocumentPart::wdfInsertFile(const QString &FileName, int InsertType)
{
    if (!d->FwdfFileOpened)
        return;
    // Checked before the break goes in, so that a file that cannot be inserted
    // leaves the document as it was.
    QFile file(FileName);
    if (!QFileInfo(FileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw engine::EngineError(QStringLiteral("挿入するファイルを読み込めません：%1").arg(FileName));
    file.close();
    const auto gate = EnterDocument();
    d->FwdfWordApp->ActiveWindow().Selection().InsertBreak(breakTypeOf(InsertType));
    d->FwdfWordApp->ActiveWindow().Selection().InsertFile(FileName);
}

void DocumentPart::wdfJumpPage(int PageNo)
{
    if (!d->FwdfFileOpened)
        return;
    const auto gate = EnterDocument();
    if (PageNo == 1)
        d->FwdfWordDoc->document().Bookmarks().Item(StartOfDoc).Select();
    else
        d->FwdfWordApp->Selection().GoTo(wdGoToPage, wdGoToAbsolute, PageNo);
}

} // namespace wordhost
