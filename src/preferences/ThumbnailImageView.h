#pragma once

#include <QImage>
#include <QWidget>

namespace tilvane {

// The picture of a layout row: its image scaled proportionally into a
// rounded frame with a thin separator-coloured border.
class ThumbnailImageView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cornerRadius = 6;

    explicit ThumbnailImageView(QWidget *parent = nullptr);

    // The image shown; a null image shows nothing.
    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace tilvane
