#pragma once
#include <QWidget>

class HLButton;
class PermissionsService;
class PermissionsViewController;
class SSCheckMark;

// The permissions screen's widget: a row per permission (what it is for, a
// check mark, a button to ask for it) and Done. It draws the controller's
// state and forwards clicks; the controller is its child.
class PermissionsView : public QWidget {
    Q_OBJECT
public:
    explicit PermissionsView(PermissionsService& service, QWidget* parent = nullptr);

    PermissionsViewController& controller() { return *m_controller; }

    HLButton* cameraButton() const { return m_cameraButton; }
    HLButton* recordButton() const { return m_recordButton; }
    HLButton* photosButton() const { return m_photosButton; }
    HLButton* doneButton() const { return m_doneButton; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        HLButton* button = nullptr;
        SSCheckMark* mark = nullptr;
    };
    QWidget* makeRow(int icon, const QString& title, const QString& detail, Row& row, const QString& path = {});
    void refresh();

    PermissionsViewController* m_controller;
    HLButton* m_cameraButton = nullptr;
    HLButton* m_recordButton = nullptr;
    HLButton* m_photosButton = nullptr;
    HLButton* m_doneButton = nullptr;
    SSCheckMark* m_cameraMark = nullptr;
    SSCheckMark* m_recordMark = nullptr;
    SSCheckMark* m_photosMark = nullptr;
    bool m_appeared = false;
};
