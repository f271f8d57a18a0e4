#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tilvane {

// The content of the About window: the logo, the product name and version,
// then a footer with the rights notice and a link to the home page. 360
// points wide; as tall as its content. Dragging its background moves the
// window.
class AboutView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int contentWidth = 360;
    static constexpr int logoSize = 80;

    explicit AboutView(QWidget *parent = nullptr);

    // The version shown: the build's version, "1.0" when it has none.
    static QString version();
    // Opens the home page (ProductLinks::homePage()) in the default browser.
    void openHomePage();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeFooter();

    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace tilvane
