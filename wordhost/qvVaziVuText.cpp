// Filling the document through its text: placeholders, bookmarks, inserted files.
#include "qvVaziVu.h"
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

void TqvWordFormEx::wdfReplaceString(const QString &StrText, const QString &UserStr)
{
    if (!FwdfFileOpened)
        return;
    const auto gate = EnterDocument();
    FwdfWordDoc->document().Bookmarks().Item(StartOfDoc).Select();
    Find f = FwdfWordApp->Selection().Find();
    f.ClearFormatting();
    f.Execute(StrText, UserStr, wdReplaceAll);
}

void TqvWordFormEx::wdfReplaceBookMark(const QString &BookName, const QString &UserStr)
{
    if (!FwdfFileOpened)
        return;
    try {
        const auto gate = EnterDocument();
        FwdfRange = FwdfWordDoc->document().Bookmarks().Item(BookName).Range();
        // An empty range's Delete would take the character after the bookmark.
        if (!FwdfRange.isEmpty())
            FwdfRange.Delete(wdCharacter);
        FwdfRange.InsertAfter(UserStr);
        FwdfRange.Bookmarks().Add(BookName);
    } catch (const std::exception &) {
    }
}

QString TqvWordFormEx::wdfGetBookMarkText(const QString &BookName)
{
    QString result;
    if (!FwdfFileOpened)
        return result;
    try {
        const auto gate = EnterDocument();
        FwdfRange = FwdfWordDoc->document().Bookmarks().Item(BookName).Range();
        result = FwdfRange.Text();
    } catch (const std::exception &) {
        result.clear();
    }
    return result;
}

void TqvWordFormEx::wdfInsertFile(const QString &FileName, int InsertType)
{
    if (!FwdfFileOpened)
        return;
    // Checked before the break goes in, so that a file that cannot be inserted
    // leaves the document as it was.
    QFile file(FileName);
    if (!QFileInfo(FileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw engine::EngineError(QStringLiteral("挿入するファイルを読み込めません：%1").arg(FileName));
    file.close();
    const auto gate = EnterDocument();
    FwdfWordApp->ActiveWindow().Selection().InsertBreak(breakTypeOf(InsertType));
    FwdfWordApp->ActiveWindow().Selection().InsertFile(FileName);
}

} // namespace wordhost
