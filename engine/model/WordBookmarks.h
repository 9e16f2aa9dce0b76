#pragma once
#include "engine/model/HandleAccess.h"
#include "engine/model/WordShapes.h"

#include <QString>
#include <memory>
#include <optional>

namespace engine::Word {

struct BookmarksImpl;

// One bookmark (Word's Bookmark), or one of the predefined "\StartOfDoc" and
// "\EndOfDoc".
class Bookmark {
public:
    QString Name() const { return name; }
    Word::Range Range() const;
    // Makes the bookmark's text the engine's selection.
    void Select() const;

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<BookmarksImpl> d;

public:
    QString name;
};

// The bookmarks of a document, or of a range (Word's Bookmarks): Add without a
// range marks the range the collection belongs to.
class Bookmarks {
public:
    int Count() const;
    bool Exists(const QString &name) const;
    Bookmark Item(const QString &name) const; // EngineError when there is none
    // Marks the range; a bookmark of that name elsewhere moves there.
    Bookmark Add(const QString &name, const std::optional<Word::Range> &range = std::nullopt);

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<BookmarksImpl> d;
};

} // namespace engine::Word
