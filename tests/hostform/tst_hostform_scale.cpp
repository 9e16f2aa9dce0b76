// The docked engine at the desktop's scale (QT_SCALE_FACTOR, as the desktop
// gives the programs): its window fills the left panel in the screen's
// pixels, and the engine is started to draw at the same scale.
#include "TestForm.h"
#include "platform/WindowDocking.h"

#include <QFile>
#include <QScreen>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// What the engine process was started with under `name`; empty when unset.
QByteArray environmentOf(pid_t pid, const QByteArray &name)
{
    QFile f(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &entry : f.readAll().split('\0'))
        if (entry.startsWith(name + '='))
            return entry.mid(name.size() + 1);
    return {};
}

bool withinAPixel(QSize a, QSize b)
{
    return qAbs(a.width() - b.width()) <= 1 && qAbs(a.height() - b.height()) <= 1;
}

} // namespace

class HostFormScale : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void theEngineFillsThePanelAtTheDesktopsScale()
    {
        const double factor = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        // The scenario: the form is drawn at the factor asked for.
        QCOMPARE(qApp->primaryScreen()->devicePixelRatio(), factor);

        TestForm f;
        f.setWdfFileFullPath(copyFixture(QStringLiteral("plain.doc"), m_dir.filePath(QStringLiteral("scaled.doc"))));
        QVERIFY(f.showAndWait());
        QVERIFY(f.FwdfFileOpened);
        QVERIFY(platform::isDescendant(f.wdfWordHandle(), f.PanelLeft->winId()));

        QSize panel, docked;
        const auto fills = [&] {
            panel = platform::windowGeometry(f.PanelLeft->winId()).size();
            docked = platform::windowGeometry(f.wdfWordHandle()).size();
            return !panel.isEmpty() && withinAPixel(docked, panel);
        };
        const auto why = [&] {
            return QStringLiteral("panel %1 x %2 device pixels (%3 x %4 in the form's units), engine %5 x %6")
                .arg(panel.width()).arg(panel.height()).arg(f.PanelLeft->width()).arg(f.PanelLeft->height())
                .arg(docked.width()).arg(docked.height());
        };
        QVERIFY2(waitUntil(fills, 5000), qPrintable(why()));
        // The panel's X window is the scaled one: what is compared is in the
        // screen's pixels.
        QVERIFY2(withinAPixel(panel, (QSizeF(f.PanelLeft->size()) * factor).toSize()), qPrintable(why()));

        // It follows the panel when the form is resized.
        f.resize(f.width() - 100, f.height() - 60);
        QVERIFY2(waitUntil([&] { return fills() && withinAPixel(panel, (QSizeF(f.PanelLeft->size()) * factor).toSize()); }, 5000),
            qPrintable(why()));

        // The engine draws its menus and page at the form's scale; at 1 it
        // keeps its own reading of the display.
        const QList<pid_t> engines = enginePids();
        QCOMPARE(engines.size(), 1);
        const QByteArray dpi = environmentOf(engines.first(), "SAL_FORCEDPI");
        QCOMPARE(dpi, factor == 1 ? QByteArray() : QByteArray::number(qRound(96 * factor)));
        QVERIFY(f.close());
    }

    // Two screens side by side at scales 1 and 2 (QT_SCREEN_SCALE_FACTORS):
    // moved from one to the other, the engine still fills the panel.
    void theEngineFollowsTheFormToAScreenOfAnotherScale()
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        QVERIFY2(screens.size() == 2 && screens[0]->devicePixelRatio() != screens[1]->devicePixelRatio(),
            "two screens of different scales are needed (tests/hostform/two_screens.sh)");
        TestForm f;
        f.setWdfFileFullPath(copyFixture(QStringLiteral("plain.doc"), m_dir.filePath(QStringLiteral("moved.doc"))));
        f.move(screens[0]->geometry().topLeft() + QPoint(20, 40));
        QVERIFY(f.showAndWait());
        QVERIFY(f.FwdfFileOpened);
        QSize panel, docked;
        const auto fillsOn = [&](QScreen *screen) {
            panel = platform::windowGeometry(f.PanelLeft->winId()).size();
            docked = platform::windowGeometry(f.wdfWordHandle()).size();
            return f.screen() == screen && !panel.isEmpty() && withinAPixel(docked, panel)
                && withinAPixel(panel, (QSizeF(f.PanelLeft->size()) * screen->devicePixelRatio()).toSize());
        };
        const auto why = [&] {
            return QStringLiteral("on %1 (scale %2): panel %3 x %4 device pixels, engine %5 x %6")
                .arg(f.screen()->name()).arg(f.screen()->devicePixelRatio()).arg(panel.width()).arg(panel.height())
                .arg(docked.width()).arg(docked.height());
        };
        QVERIFY2(waitUntil([&] { return fillsOn(screens[0]); }, 5000), qPrintable(why()));
        for (QScreen *to : {screens[1], screens[0]}) {
            f.move(to->geometry().topLeft() + QPoint(20, 40));
            QVERIFY2(waitUntil([&] { return fillsOn(to); }, 5000), qPrintable(why()));
        }
        QVERIFY(f.close());
    }
};

QTEST_MAIN(HostFormScale)
#include "tst_hostform_scale.moc"
