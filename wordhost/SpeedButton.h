#pragma once
#include <QToolButton>

namespace wordhost {

// A flat toolbar button, 52 x 50, its picture above its caption; the picture has
// an enabled and a disabled look.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr QSize DesignSize{52, 50};
    explicit TSpeedButton(QWidget *parent, const QString &caption, const QString &hint, const QIcon &glyph);
    // Visibility as designed: ArrangeToolButtons reads it before the form is shown.
    bool designVisible() const { return m_designVisible; }
    void setDesignVisible(bool v);

private:
    bool m_designVisible = true;
};

// The picture for a toolbar button: the desktop's icon theme, or a drawing of our
// own where the theme has none.
QIcon buttonGlyph(const QString &themeName, const QString &caption);

} // namespace wordhost
