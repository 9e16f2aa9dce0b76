#pragma once
#include "engine/model/HandleAccess.h"
#include "engine/model/WordSelection.h"
#include "engine/model/WordShapes.h"

#include <QString>
#include <memory>

namespace engine::Word {

// Word's Boolean true as Information reports it.
inline constexpr int wdTrue = -1;

class Row {
public:
    Word::Range Range() const; // the whole row

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Range::TablePart> d;
};

// The rows of a table, or the rows a range touches (Range.Rows).
class Rows {
public:
    int Count() const;
    Row Item(int index) const; // 1-based; EngineError when out of range
    // Appends an empty row with the last row's format.
    Row Add();
    // Removes every row of the collection.
    void Delete();

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Range::TablePart> d;
};

class Table {
public:
    bool isNull() const { return !d; }
    Word::Rows Rows() const;
    // The Col-th cell of row Row (1-based, as the row's cells lie); EngineError
    // when the row has no such cell.
    Word::Range Cell(int row, int col) const;

    struct Impl;
private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Impl> d;
};

// While one lives on a thread, the clipboard steps of ranges in the document
// (Copy, Paste) leave the engine's selection where the step put it, and the
// selection the first of them found is put back once, at its end: the user's
// selection stays as it was, at the cost of one put-back for several steps. A
// range's Select inside it cancels the put-back, so the selection it made stays.
class SelectionKept {
public:
    explicit SelectionKept(const Document &doc);
    ~SelectionKept();
    SelectionKept(const SelectionKept &) = delete;
    SelectionKept &operator=(const SelectionKept &) = delete;

    struct Impl;
private:
    std::unique_ptr<Impl> d;
};

// The tables of the document body in reading order (Word's Document.Tables):
// tables nested in cells, and tables in frames, headers and footers are not part
// of it.
class Tables {
public:
    int Count() const;
    Table Item(int index) const; // 1-based; EngineError when out of range

    struct Impl;
private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Impl> d;
};

} // namespace engine::Word
