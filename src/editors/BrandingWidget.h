#pragma once
#include "editors/BrandingController.h"
#include "editors/ImageFileChooser.h"

#include <QWidget>
#include <memory>

class CanvasPreview;
class LocationButtons;
class MarginRows;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

// The branding editor: a preview of the picture on the video canvas, its location,
// margins, size and opacity, the three switches, and a button that chooses the picture
// from a file. Done or closing the window hands the record back.
class BrandingWidget : public QWidget {
    Q_OBJECT
public:
    BrandingWidget(std::unique_ptr<BrandingController> controller, ImageFileChooser chooser, QWidget* parent = nullptr);
    ~BrandingWidget() override;

    BrandingController& controller() { return *m_controller; }
    CanvasPreview* preview() const { return m_preview; }
    // Asks for a picture file, as the button does.
    void chooseImage(bool fromPhotos);
    // The board editor now holds `held`; what the user left alone here shows it.
    void follow(const BrandSettings& held);

signals:
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    std::unique_ptr<BrandingController> m_controller;
    ImageFileChooser m_chooser;
    CanvasPreview* m_preview = nullptr;
    QLabel* m_selected = nullptr;
    LocationButtons* m_locations = nullptr;
    MarginRows* m_margins = nullptr;
    QSlider* m_sizeSlider = nullptr;
    QLineEdit* m_sizeField = nullptr;
    QSlider* m_opacitySlider = nullptr;
    QLineEdit* m_opacityField = nullptr;
    QCheckBox* m_fullScreen = nullptr;
    QCheckBox* m_shown = nullptr;
    QCheckBox* m_onPause = nullptr;
    QLabel* m_error = nullptr;
};
