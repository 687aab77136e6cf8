#pragma once
#include <QImage>
#include <QWidget>

// Shows a QR code's module grid as large as its place allows, in whole pixels
// per module (a reader needs sharp modules), from at least kLeastScale pixels per
// module up to AccountQrCode::kScale. Its wish stays under kPreferredSide, so a
// long link gives a denser code, not a larger window. GUI thread.
class QrCodeView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLeastScale = 2;
    static constexpr int kPreferredSide = 400;

    explicit QrCodeView(QWidget* parent = nullptr);
    // One pixel per module, quiet zone included; a null grid shows nothing.
    void setGrid(const QImage& grid);
    // Pixels per module at the current size (0 without a grid).
    int scale() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_grid;
};
