#pragma once
#include "engine/model/WordDocument.h"

#include <QString>
#include <memory>
#include <optional>

namespace engine {

namespace uno { class UnoSession; }

namespace Word {

// Word's DocumentType for Documents.Add.
enum WdNewDocumentType { wdNewBlankDocument = 0 };

class Documents {
public:
    explicit Documents(std::weak_ptr<uno::UnoSession> s) : m_s(std::move(s)) {}
    int Count() const;
    // A new document based on the template (a .dot or any document); without a
    // template, a blank one from the engine's default template.
    Document Add(const std::optional<QString> &templatePath = std::nullopt, bool newTemplate = false,
                 int documentType = wdNewBlankDocument, bool visible = true);
    // Opens the file itself. The engine is never allowed to ask anything while
    // loading: a password or a damaged file ends in an error, with a plain
    // sentence naming the file. Bounded (TWordApplication::setLoadBound): past
    // the bound the engine is killed. Safe to call from a thread of its own.
    Document Open(const QString &fileName);

private:
    std::weak_ptr<uno::UnoSession> m_s;
};

class Template {
public:
    bool Saved() const { return true; }
    // The engine's default template is not changed by editing documents, so
    // there is nothing to mark.
    void setSaved(bool) {}
};

} // namespace Word

} // namespace engine
