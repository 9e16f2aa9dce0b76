#pragma once
#include <QApplication>

namespace wordhost {

// The application object of the programs built on the host form: the display
// connection the docking needs, the typeface aliases for the Japanese font names,
// and the default handler that shows an error's message and keeps running.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Done before any toolkit or font work starts; the engine processes inherit it.
    static int &PrepareEnvironment(int &argc);
    // The toolkit's own texts in Japanese.
    static void LoadJapaneseTexts(QCoreApplication *app);
    // The document the program's form opens: the engine kept ready loads it while
    // it waits, so that the form shows it at once when the file has not changed
    // since (a bare name is in the program's folder).
    static void KeepDocumentReady(const QString &fileName);
};

} // namespace wordhost
