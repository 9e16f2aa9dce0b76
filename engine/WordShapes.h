#pragma once
#include <QString>
#include <memory>

namespace engine::Word {

// One shape of the document body (Word's Shape): a text frame, a drawing shape
// or a picture. A value handle; a default-constructed one refers to none.
class Shape {
public:
    bool isNull() const { return !d; }
    struct Impl;
    std::shared_ptr<Impl> d;
};

// A stretch of the document (Word's Range). A value handle like Shape.
class Range {
public:
    bool isNull() const { return !d; }
    struct Impl;
    std::shared_ptr<Impl> d;
};

} // namespace engine::Word
