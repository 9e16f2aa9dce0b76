// Writes the documents the programs ship with, and the test fixtures, through a
// private headless engine; every file is loaded again and checked before it is
// put in place, so a build never ships a template the host cannot use.
#include "Generator.h"

#include "engine/EngineError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdlib>
#include <functional>

namespace {

// The engine lays text out with the fonts the programs give it: the typeface
// names of Japanese documents mapped to the installed Japanese fonts.
void useProgramsFonts()
{
    if (getenv("FONTCONFIG_FILE"))
        return;
    const QString conf = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/wordhost-fonts.conf");
    if (QFileInfo::exists(conf))
        setenv("FONTCONFIG_FILE", conf.toLocal8Bit().constData(), 1);
}

int run(const std::function<void()> &job)
{
    try {
        job();
        return 0;
    } catch (const engine::EngineError &e) {
        QTextStream(stderr) << "wordhost_datagen: " << e.message() << "\n";
    } catch (const std::exception &e) {
        QTextStream(stderr) << "wordhost_datagen: " << e.what() << "\n";
    }
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    useProgramsFonts();
    const QStringList a = app.arguments();
    QTextStream out(stdout);
    if (a.size() == 3 && !a[1].startsWith(QLatin1String("--")))
        return run([&] {
            datagen::Generator g;
            for (const QString &line : g.generate(a[1], a[2]))
                out << line << "\n";
        });
    if (a.size() == 4 && a[1] == QLatin1String("--preview"))
        return run([&] {
            datagen::Generator g;
            g.writePreview(a[2], a[3], 1240);
            out << "wrote " << a[3] << "\n";
        });
    if ((a.size() == 3 || a.size() == 4) && a[1] == QLatin1String("--large"))
        return run([&] {
            datagen::Generator g;
            const auto shape = g.writeLarge(a[2], a.size() == 4 ? a[3].toInt() : datagen::kLargePages);
            out << "wrote " << a[2] << ": " << shape.pages << " pages, " << shape.tables << " tables, " << shape.pictures
                << " pictures\n";
        });
    QTextStream(stderr) << "usage: wordhost_datagen <program folder> <test data folder>\n"
                           "       wordhost_datagen --preview <template.doc> <page1.png>\n"
                           "       wordhost_datagen --large <document.docx> [pages]\n";
    return 2;
}
