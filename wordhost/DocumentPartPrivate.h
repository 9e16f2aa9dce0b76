#pragma once
// The document part's own state (DocumentPart.h), under the names the host
// form has always given it, and the part as the port of its life.
#include "DocumentPart.h"
#include "DocumentView.h"
#include "EngineConnection.h"
#include "FormLife.h"
#include "SavedStateHold.h"
#include "TextBoxQueue.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordRange.h"
#include "engine/model/WordShapes.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace wordhost {

using engine::TWordApplication;
using engine::TWordDocument;

class DocumentPartPrivate : public FormLifePort {
public:
    DocumentPartPrivate(DocumentPart &part, DocumentPartView *view);
    ~DocumentPartPrivate() override;
    DocumentPartPrivate(const DocumentPartPrivate &) = delete;
    DocumentPartPrivate &operator=(const DocumentPartPrivate &) = delete;

    DocumentPart &q;
    // The view, or the answers of a part shown nowhere (also once the view has
    // gone).
    DocumentPartView m_noView;
    DocumentPartView *view;
    const bool m_headless;
    QObject *sender() { return view->viewSender() ? view->viewSender() : &q; }

    FormLife m_life{static_cast<FormLifePort &>(*this)};
    EngineConnection *const m_connection;
    DocumentFields f;
    TWordApplication *const &FwdfWordApp;
    TWordDocument *const &FwdfWordDoc;
    const std::uint64_t &FwdfWordHandle;
    const bool &FwdfFileOpened = m_life.documentOpen();
    engine::Word::Shape FwdfShape;
    engine::Word::Range FwdfRange;

    std::unique_ptr<TextBoxQueue> m_textBoxQueue;
    // The writes of the change being queued (wdfQueueTextBoxChange), or none.
    std::optional<std::vector<TextBoxQueue::Write>> m_queuedChange;
    void QueueBoxWrite(const QString &key, TextBoxQueue::Job job);
    // The queued writes' failures not shown yet, and showing them.
    QStringList m_writeFailures;
    void ShowWriteFailures();
    // Shared with the worker's writes and the view's key and click watch,
    // which may outlive the part by a moment.
    std::shared_ptr<SavedStateHold> m_savedStateHold = std::make_shared<SavedStateHold>();
    // The worker's own handle on the open document (and so its own shapes and
    // texts), made for the document numbered m_workerDocFor.
    engine::Word::Document m_workerDoc;
    int m_workerDocFor = 0;
    engine::Word::Document WorkerDocument();
    // Counts the documents opened.
    int m_documentSerial = 0;
    // This part's engine shows a dialog now.
    bool m_engineDialogUp = false;
    QString m_lastSaveFolder;

    // The file the next open loads: the one asked for, or before the first
    // open the one the part was given; a bare name is in the program's folder.
    QString DocumentExpected() const;
    engine::Word::Document LoadKeepingViewPainted(
        bool isTemplate, const std::optional<QString> &templatePath, const QString &path);
    // Waits in an event loop, never asking the engine from this thread, until
    // the engine's dialog has come up and closed again: false when it did not
    // come up within appearsMs.
    bool WaitForEngineDialog(int appearsMs);
    static constexpr int EngineDialogAppearsMs = 5000;
    static constexpr int EnginePingMs = 1000;

    // ---- the part as the port of its life
    std::uint64_t lifeEngineId() const override;
    bool lifeEngineEndedUnexpectedly(int ms) override;
    QString lifeMessageOf(const std::exception &e) const override;
    bool lifeHasEngineWindow() const override;
    bool lifeFormVisible() const override;
    void lifeStateChanged(TFormLifeState state) override;
    void lifeWatchKeys() override;
    void lifeOpenBegins() override;
    std::optional<TOpenTarget> lifeCheckOpen(const QString &path, bool asTemplate, QString &failure) override;
    void lifeConnectForOpen() override;
    TLoadResult lifeLoad(const TOpenTarget &target) override;
    void lifeSettle() override;
    void lifeOpenSucceeded() override;
    std::optional<QString> lifeOwnFile() const override;
    void lifeOpenFailed() override;
    void lifeOpenOver() override;
    void lifeCloseLater() override;
    void lifeDropDeadEngine() override;
    void lifePrepareFreshEngine() override;
    bool lifeAskReopen() override;
    void lifeTellEngineEnded() override;
    void lifeConnectFresh() override;
    void lifeDocumentReopened() override;
    void lifeShowError(const QString &message) override;
    void lifeUseOver() override;
    bool lifeDiscardAllowed() override;
    void lifeCloseForm() override;
};

} // namespace wordhost
