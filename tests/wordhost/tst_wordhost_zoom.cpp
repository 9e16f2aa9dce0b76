// The zoom buttons, clicked as a user clicks them, on a document open in the
// form's docked engine; the zoom is read back from the engine's view.
#include "EngineProcesses.h"
#include "engine/model/WordApplication.h"
#include "XKeys.h"
#include "ModalAnswerer.h"
#include "TextFixture.h"
#include "engine/model/WordView.h"
#include "qvVaziVu.h"

#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;
using namespace engine::Word;

namespace {

// The using lines lift the inherited constructor and two protected members into public reach, so
// the test can wait on the form's own state flags.
class Form : public wordhost::TqvWordFormEx {
public:
    using TqvWordFormEx::TqvWordFormEx;
    using TqvWordFormEx::FwdfFileOpened;
    using TqvWordFormEx::IsCMShowingChanged;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and all of them share one form
// and one engine. A test therefore sets the zoom or layout it starts from, or clicks a fit button
// first, and must leave the form usable for the next.
class ZoomButtons : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    Form *m_form = nullptr;
    ModalAnswerer *m_answerer = nullptr;

    View view() const { return m_form->wdfWordApp()->ActiveWindow().View(); }
    int zoom() const { return view().Zoom().Percentage(); }

    // A real click in the middle of the button; returns once its handler has run.
    bool click(QAbstractButton *b)
    {
        // The spy connects after the slots the button already has. Qt calls direct slots in the
        // order of connection, so a count above zero means those earlier slots have returned.
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        clickAtScreen(b->mapToGlobal(b->rect().center()));
        return waitUntil([&] { return clicked.count() > 0; }, 10000);
    }

    QImage grabDocked() const
    {
        // The picture comes from the screen because the engine runs in a process of its own, and
        // rendering the form's widgets would not show what that process paints. The panel must
        // therefore lie on the primary screen with nothing covering it.
        const QPoint at = m_form->PanelLeft->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), m_form->PanelLeft->width(), m_form->PanelLeft->height())
            .toImage();
    }

    // The docked engine once it has repainted on its own time: unlike `before`
    // (when given) and the same in two grabs in a row.
    QImage docked(const QImage &before = {}) const
    {
        QImage last, now;
        // On the first pass `last` is still null, so a real picture needs at least two grabs to
        // pass. The wait's result is not looked at: after ten seconds the newest grab is returned
        // as it is, and the caller's comparisons decide.
        waitUntil([&] {
            last = now;
            now = grabDocked();
            return now != before && now == last;
        }, 10000);
        return now;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString doc = m_dir.filePath(QStringLiteral("五頁.odt"));
        textfixture::writeFivePages(doc);
        // Whatever dialog appears is answered with OK, so the run does not hang on it;
        // cleanupTestCase then demands that none was seen.
        m_answerer = new ModalAnswerer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        m_form = new Form;
        m_form->setWdfFileFullPath(doc);
        m_form->show();
        QVERIFY(waitUntil([this] { return m_form->IsCMShowingChanged && m_form->FwdfFileOpened; }, 90000));
        QVERIFY(m_form->btnZoomDown->isEnabled() && m_form->btnZoomUp->isEnabled());
    }

    void cleanupTestCase()
    {
        // Marked as saved, the document gives the form no unsaved changes to ask about on closing.
        // Such a question would be recorded by the answerer and fail the check below.
        m_form->wdfWordDoc()->setSaved(true);
        m_form->close();
        delete m_form;
        QVERIFY(m_answerer->seen.isEmpty());
        delete m_answerer;
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }

    void zoomOutStopsAt20()
    {
        view().Zoom().setPercentage(100);
        view().setType(wdWebView);
        // Eight clicks lead from 100 to 20. The first must also turn the web layout into print
        // layout. The button is still enabled at 20, because only a refused step disables it.
        for (int expected = 90; expected >= 20; expected -= 10) {
            QVERIFY(click(m_form->btnZoomDown));
            QCOMPARE(zoom(), expected);
            QCOMPARE(view().Type(), int(wdPrintView));
            QVERIFY(m_form->btnZoomDown->isEnabled());
        }
        // Refused, the step still switches the layout.
        view().setType(wdNormalView);
        QVERIFY(click(m_form->btnZoomDown));
        QCOMPARE(zoom(), 20);
        QVERIFY(!m_form->btnZoomDown->isEnabled());
        QVERIFY(m_form->btnZoomUp->isEnabled());
        QCOMPARE(view().Type(), int(wdPrintView));
        // One step up switches zoom out on again.
        QVERIFY(click(m_form->btnZoomUp));
        QCOMPARE(zoom(), 30);
        QVERIFY(m_form->btnZoomDown->isEnabled());
    }

    void zoomInStopsAt500()
    {
        view().Zoom().setPercentage(100);
        for (int expected = 110; expected <= 500; expected += 10) {
            QVERIFY(click(m_form->btnZoomUp));
            QCOMPARE(zoom(), expected);
        }
        // The web layout is set only now, after the forty steps from 110 to 500, so the return to
        // print layout can come only from the refused click.
        view().setType(wdWebView);
        QVERIFY(click(m_form->btnZoomUp));
        QCOMPARE(zoom(), 500);
        QVERIFY(!m_form->btnZoomUp->isEnabled());
        QCOMPARE(view().Type(), int(wdPrintView));
        QVERIFY(click(m_form->btnZoomDown));
        QCOMPARE(zoom(), 490);
        QVERIFY(m_form->btnZoomUp->isEnabled());
    }

    void fitsSwitchLayoutAndButtons()
    {
        // A small form, so that the whole page needs less than 30 percent.
        const QSize old = m_form->size();
        m_form->resize(420, 300);
        QVERIFY(waitUntil([this] { return m_form->PanelLeft->height() < 260; }, 5000));
        // A refused step at 20 disables zoom out first; that it is enabled after the fit is then
        // the fit's doing.
        view().Zoom().setPercentage(20);
        QVERIFY(click(m_form->btnZoomDown));
        QVERIFY(!m_form->btnZoomDown->isEnabled());

        view().setType(wdWebView);
        QVERIFY(click(m_form->btnZoomPageWhole));
        QCOMPARE(view().Type(), int(wdPrintView));
        QCOMPARE(view().Zoom().PageFit(), int(wdPageFitFullPage));
        QVERIFY(m_form->btnZoomDown->isEnabled() && m_form->btnZoomUp->isEnabled());
        const int whole = zoom();
        QVERIFY2(whole >= 20 && whole < 30, qPrintable(QString::number(whole)));
        // With the fit between 20 and 29, a step down would pass the lower limit, say from 25 to
        // 15, so it is refused and the zoom stays. The step up gives 35 and ends the page fit.
        QVERIFY(click(m_form->btnZoomDown));
        QCOMPARE(zoom(), whole);
        QVERIFY(!m_form->btnZoomDown->isEnabled());
        QVERIFY(click(m_form->btnZoomUp));
        QCOMPARE(zoom(), whole + 10);
        QCOMPARE(view().Zoom().PageFit(), int(wdPageFitNone));

        view().setType(wdNormalView);
        view().Zoom().setPercentage(20);
        QVERIFY(click(m_form->btnZoomDown));
        QVERIFY(!m_form->btnZoomDown->isEnabled());
        QVERIFY(click(m_form->btnZoomPageWidth));
        QCOMPARE(view().Type(), int(wdPrintView));
        QCOMPARE(view().Zoom().PageFit(), int(wdPageFitBestFit));
        QVERIFY(m_form->btnZoomDown->isEnabled() && m_form->btnZoomUp->isEnabled());
        m_form->resize(old);
        QVERIFY(waitUntil([this] { return m_form->PanelLeft->height() > 300; }, 5000));
        docked(); // repainted at its new size
    }

    void theDockedWindowShowsTheZoom()
    {
        const QImage start = docked();
        QVERIFY(click(m_form->btnZoomPageWhole));
        const int whole = zoom();
        const QImage wholePage = docked(start);
        QVERIFY(click(m_form->btnZoomPageWidth));
        QVERIFY(zoom() != whole);
        const QImage pageWidth = docked(wholePage);
        // A null image differs from any real one, so the comparison below would prove nothing
        // without this check.
        QVERIFY(!wholePage.isNull());
        QVERIFY(wholePage != pageWidth);
        // The form has kept its size since the first fit, so fitting the whole page again must
        // give the same percentage.
        QVERIFY(click(m_form->btnZoomPageWhole));
        QCOMPARE(zoom(), whole);
    }
};

QTEST_MAIN(ZoomButtons)
#include "tst_wordhost_zoom.moc"
