#include "Unit1.h"
#include "ShapeTrialUnit.h"

namespace shapetrial {

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent) : TLauncherForm(QSize(292, 110), QStringLiteral("線と円，四角形等の描画テスト"), QRect(50, 35, 193, 30), parent) {}

void TForm1::Button1Click(QObject *)
{
    // The same drawing form every time: the colour chosen stays.
    qvWordFormEx2->setWdfFileFullPath(QStringLiteral("白紙文書.doc"));
    qvWordFormEx2->exec();
}

} // namespace shapetrial
