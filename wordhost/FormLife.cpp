#include "FormLife.h"
#include "HostLog.h"

#include <QTimer>

namespace wordhost {

using S = TFormLifeState;

FormLife::FormLife(FormLifePort &port) : m_port(port) {}

void FormLife::setState(TFormLifeState next, std::optional<bool> document)
{
    m_state = next;
    if (document)
        m_documentOpen = *document;
    switch (next) {
    case S::Created:
    case S::Shown:
    case S::Closing:
        m_showingChanged = false;
        break;
    case S::Opening:
        m_showingChanged = true;
        break;
    case S::Ready:
    case S::EngineLost:
        break;
    }
    m_port.lifeStateChanged(next);
}

bool FormLife::shown()
{
    if (m_state != S::Created && m_state != S::Closing)
        return false;
    setState(S::Shown);
    return true;
}

QString FormLife::firstOpen(const QString &path)
{
    if (m_showingChanged)
        return {};
    setState(S::Opening);
    return open(path, false);
}

QString FormLife::open(const QString &path, bool asTemplate)
{
    // The form knows which path it asked for, also when the engine names the
    // result otherwise (a new document from a template has no file yet): an
    // engine that ends later is offered back with it.
    m_openRequestPath = path;
    // Before the showing change the open does nothing, and the state stays.
    const bool opening = m_showingChanged;
    if (opening)
        setState(S::Opening);
    ++m_openDepth;
    // Whichever way the open ends: an engine that ended while it used the
    // connection is told of now, and a close asked for meanwhile is made.
    struct Over {
        FormLife &life;
        bool opening;
        ~Over()
        {
            life.m_port.lifeOpenOver();
            --life.m_openDepth;
            if (life.m_closeWanted && life.m_openDepth == 0) {
                life.m_closeWanted = false;
                life.m_port.lifeCloseLater();
            }
            life.m_openRequestPath.clear();
            if (opening && life.m_state == S::Opening)
                life.setState(S::Ready);
            life.afterUse();
        }
    } over{*this, opening};
    // Whoever waits for this open learns how it ended, whichever way it ends.
    QString refusal;
    QString result;
    try {
        result = openSteps(path, asTemplate, refusal);
    } catch (const std::exception &e) {
        emit openFailed(m_port.lifeMessageOf(e));
        throw;
    }
    if (!result.isEmpty() && m_documentOpen) {
        // A document opened from its file is opened again from there; one made
        // from a template is made again from the template.
        if (const std::optional<QString> own = m_port.lifeOwnFile())
            m_reopen = {*own, false};
        else if (!m_openRequestPath.isEmpty())
            m_reopen = {m_openRequestPath, true};
        else
            m_reopen = {};
        emit documentOpened(result);
    } else if (!path.isEmpty()) {
        emit openFailed(refusal);
    }
    return result;
}

QString FormLife::openSteps(const QString &path, bool asTemplate, QString &failure)
{
    m_port.lifeOpenBegins();
    if (!m_showingChanged || !m_port.lifeHasEngineWindow())
        return {};
    if (path.isEmpty()) {
        m_port.lifeWatchKeys();
        return {};
    }
    const std::optional<TOpenTarget> target = m_port.lifeCheckOpen(path, asTemplate, failure);
    if (!target)
        return {};
    QString result;
    // Set once the document counts as open: an engine that ends after it takes
    // the document with it, and the engine-lost path offers it again.
    bool counted = false;
    try {
        m_port.lifeConnectForOpen();
        const TLoadResult loaded = m_port.lifeLoad(*target);
        result = loaded.path;
        setState(S::Opening, loaded.documentOpen);
        counted = m_documentOpen;
        m_port.lifeSettle();
    } catch (const std::exception &) {
        // A kill is not instant: what ended the open may be the engine's end.
        if (counted && m_port.lifeEngineEndedUnexpectedly(1000)) {
            m_reopen = target->isTemplate ? ReopenTarget{target->templatePath.value_or(path), true}
                                          : ReopenTarget{target->path, false};
            m_lostWithDocument = true;
            m_engineLostPending = true;
            m_lostEngine = m_port.lifeEngineId();
        }
        // The new engine holds no document: the form says so.
        setState(S::Opening, false);
        m_port.lifeOpenFailed();
        throw;
    }
    m_port.lifeOpenSucceeded();
    return result;
}

void FormLife::reportEngineEnded()
{
    // An action or an open under way is still using the connection (a load may
    // be running on another thread): it fails by itself, and once it has left
    // the connection the end takes the same path as any other.
    if (m_useDepth > 0 || m_state == S::Opening) {
        qCWarning(lcHost) << "the engine ended while the form was using it; told once the action is over";
        m_engineLostPending = true;
        m_lostEngine = m_port.lifeEngineId();
        return;
    }
    m_engineLostPending = false;
    qCWarning(lcHost) << "the engine ended while the form was using it";
    const bool hadDocument = m_documentOpen || m_lostWithDocument;
    m_lostWithDocument = false;
    // A closing form has nothing to bring back, and an end already being told
    // is told once.
    const bool tell = m_state != S::Closing && m_state != S::EngineLost;
    m_port.lifeDropDeadEngine();
    setState(tell ? S::EngineLost : m_state, false);
    emit engineEnded();
    if (!tell)
        return;
    QTimer::singleShot(0, this, [this, hadDocument] { restart(hadDocument); });
}

void FormLife::afterUse()
{
    if (m_useDepth > 0 || m_state == S::Opening || !m_engineLostPending)
        return;
    m_engineLostPending = false;
    // Only while the engine that ended is still the form's: a close or an open
    // that has replaced it since has nothing left to bring back.
    QTimer::singleShot(0, this, [this, lost = m_lostEngine] {
        if (lost != 0 && lost == m_port.lifeEngineId())
            reportEngineEnded();
    });
}

bool FormLife::enterUse()
{
    return m_useDepth++ == 0;
}

bool FormLife::leaveUse()
{
    return --m_useDepth == 0;
}

void FormLife::giveUpUse(bool engineStillOurs)
{
    --m_useDepth;
    if (engineStillOurs) {
        m_engineLostPending = true;
        m_lostEngine = m_port.lifeEngineId();
    }
    afterUse();
}

FormLife::Use::~Use()
{
    if (m_over || !m_life.leaveUse())
        return;
    m_life.m_port.lifeUseOver();
    m_life.afterUse();
}

void FormLife::Use::giveUp(bool engineStillOurs)
{
    m_over = true;
    m_life.giveUpUse(engineStillOurs);
}

void FormLife::runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        const QString message = m_port.lifeMessageOf(e);
        if (engineLost()) {
            qCWarning(lcHost) << "a handler failed as the engine ended:" << message;
            return;
        }
        qCWarning(lcHost) << "error shown to the user:" << message;
        m_port.lifeShowError(message);
    }
}

bool FormLife::engineLost()
{
    return m_engineLostPending || m_port.lifeEngineEndedUnexpectedly(EngineEndGraceMs);
}

void FormLife::restart(bool hadDocument)
{
    // However it ends (answered, declined, failed), the end has been told.
    struct Done {
        FormLife &life;
        ~Done()
        {
            if (life.m_state == S::EngineLost)
                life.setState(S::Ready);
        }
    } done{*this};
    // A form closing meanwhile has nothing to bring back and asks nothing.
    if (m_state == S::Closing || !m_port.lifeFormVisible())
        return;
    const ReopenTarget target = m_reopen;
    const bool offer = hadDocument && !target.path.isEmpty();
    // The fresh engine starts while the user reads the message.
    m_port.lifePrepareFreshEngine();
    bool reopen = false;
    if (offer)
        reopen = m_port.lifeAskReopen();
    else
        m_port.lifeTellEngineEnded();
    if (m_state == S::Closing || !m_port.lifeFormVisible())
        return;
    // The panel gets a live engine again, so Open works as before.
    runGuarded([&] {
        m_port.lifeConnectFresh();
        if (!reopen) {
            m_port.lifeWatchKeys();
            return;
        }
        const QString r = open(target.path, target.asTemplate);
        if (!r.isEmpty() && m_documentOpen)
            m_port.lifeDocumentReopened();
    });
}

bool FormLife::closeRequested()
{
    // An open runs the event loop (the load, the docking), and a close inside
    // it would end the connection under the open's feet: the form closes once
    // the open is over (its load is bounded).
    if (m_openDepth > 0) {
        m_closeWanted = true;
        return false;
    }
    if (m_documentOpen) {
        try {
            if (!m_port.lifeDiscardAllowed())
                return false;
        } catch (const std::exception &e) {
            // An engine that cannot answer never keeps the form open.
            qCWarning(lcHost) << "asking about unsaved changes failed; closing anyway:" << e.what();
        }
    }
    setState(S::Closing, false);
    m_port.lifeCloseForm();
    emit closed();
    return true;
}

} // namespace wordhost
