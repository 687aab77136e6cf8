#pragma once
#include "editors/EditScoreboardController.h"
#include "editors/EditScoreboardSections.h"
#include "editors/ImageFileChooser.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSlider;

// The board editor's window: shows the controller's values and passes every
// control to it. Enter is Done and Escape is Cancel.
class EditScoreboardWidget : public QWidget {
    Q_OBJECT
public:
    explicit EditScoreboardWidget(std::unique_ptr<EditScoreboardController> controller, QWidget* parent = nullptr);
    ~EditScoreboardWidget() override;

    EditScoreboardController& controller() { return *m_controller; }
    // Shows the controller's values again, e.g. after a sub-editor returned.
    void refresh();
    // Wide enough for every section of every style.
    QSize sizeHint() const override;
    // Done, as its button: the controller stores and the opener closes the window.
    void done();
    // For a quit, which waits on no answer: Done with the numbers that read, a
    // number that does not read dropped (as Cancel drops it), and the window closed.
    void closeKeepingWhatReads();
    // How team-logo files are asked for; the platform's dialog unless replaced.
    void setImageFileChooser(ImageFileChooser chooser) { m_chooser = std::move(chooser); }
    // Asks for a team's logo file, as the logo menu does. A photo goes through the crop
    // window first; a document is taken as it is.
    void chooseTeamLogo(bool home, bool fromPhotos);
    // How the camera's current picture is taken for a logo; none: no camera buttons.
    void setCameraPicture(std::function<QImage()> camera);
    // A team's camera button: the camera's picture, through the crop window.
    void takePhotoForTeamLogo(bool home);
    // "Team Names, Colors & More" changed the buffer: the rows here show it at once.
    void showAttributes();
    // A word from a sub-editor that has closed, at the foot of the window.
    void showNotice(const QString& text) { showError(text); }

signals:
    void subEditorRequested(BoardSubEditor editor);
    void noticeRequested(const QString& title, const QString& message);
    void toastRequested(const QString& title, const QString& message, double duration);
    // After Done or Cancel: the opener closes the window.
    void finished();
    // The values the window shows changed other than by typing: it took up what the
    // store holds now (see EditScoreboardController::followStore), or the user flipped
    // the teams, scaled the board or changed a logo here. `teamsChangedSides` when the
    // teams changed sides. The windows that hold the editor's values follow it.
    void valuesChanged(bool teamsChangedSides);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Closed by the window manager (its close button, Alt+F4): Done, so that the work
    // here and in an open sub-editor is kept. A number that does not read keeps it open.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildBoardSection();
    QWidget* buildLogoSection();
    QWidget* buildScoringSection();
    QWidget* buildCounterSection(BoardNumberField away, BoardNumberField home, int awayUpTag, QLabel** awayName,
                                 QLabel** homeName);
    QWidget* buildGameClockSection();
    QWidget* buildShotClockSection();
    QWidget* numberField(BoardNumberField field, int upTag);
    QPushButton* rowButton(const QString& text, BoardSubEditor editor);
    // Closes the open sub-editor windows, which hands their work back (a crop window is cancelled).
    void closeSubEditors();
    void reportNotice(const std::optional<BoardEditorNotice>& notice);
    void showError(const QString& error);
    // Under the number's field (and at the foot of the window); empty hides it.
    void showNumberError(BoardNumberField field, const QString& error);
    // Hands the controller every number still being typed (its field never lost the
    // focus); false, with the error shown, when one is not a valid number, unless
    // `dropUnreadable`: such a number then goes back to the stored one.
    bool takeTypedNumbers(bool dropUnreadable);
    // Opens the crop window on a picture for a team's logo; OK there takes the logo.
    void cropTeamLogo(bool home, const QImage& picture);
    // Done without telling the opener to close the window; false when a typed number
    // was refused (the window stays, showing why).
    bool store(bool dropUnreadable = false);
    // After the event that changed the store (a swap is several changes): the window
    // takes up what the store holds, keeping what is being typed.
    void followStoreLater();
    void followStore();
    // Runs a change of the editor's values and shows it, keeping what is being typed
    // with its team, and tells the windows that hold the editor's values unless
    // the change came from one of them.
    void showChange(const std::function<void()>& change, bool tellHeldWindows = true);

    std::unique_ptr<EditScoreboardController> m_controller;
    QScrollArea* m_scroll = nullptr;
    std::array<QGroupBox*, kBoardEditorSectionCount> m_sections{};
    std::array<QLineEdit*, kBoardNumberFieldCount> m_numbers{};
    std::array<QLabel*, kBoardNumberFieldCount> m_numberErrors{};
    QPushButton* m_styleButton = nullptr;
    QPushButton* m_locationButton = nullptr;
    QLabel* m_marginsLabel = nullptr;
    QSlider* m_scaleSlider = nullptr;
    QLabel* m_scaleLabel = nullptr;
    std::array<QLabel*, 2> m_brandingStatus{};
    QLabel* m_awayName = nullptr;
    QLabel* m_homeName = nullptr;
    QLabel* m_awaySetName = nullptr;
    QLabel* m_homeSetName = nullptr;
    QLabel* m_awayMatchName = nullptr;
    QLabel* m_homeMatchName = nullptr;
    QLabel* m_periodCaption = nullptr;
    QWidget* m_periodRow = nullptr;
    QPushButton* m_gameType = nullptr;  // the game or score type, changed in the attribute editor
    QLabel* m_gameClock = nullptr;
    QLineEdit* m_gameClockReset = nullptr;
    QCheckBox* m_countsUp = nullptr;
    QCheckBox* m_showControls = nullptr;
    QCheckBox* m_showShotClockControls = nullptr;
    QCheckBox* m_pauseOnRecordingPause = nullptr;
    QLabel* m_shotClock = nullptr;
    std::array<QLineEdit*, 2> m_shotResets{};
    QLabel* m_error = nullptr;
    std::array<QLabel*, 2> m_logos{};
    std::array<QPushButton*, 2> m_logoCameraButtons{};
    std::function<QImage()> m_cameraPicture;
    QLabel* m_logoFooter = nullptr;
    ImageFileChooser m_chooser = ImageFileChoosers::standard();
    bool m_finished = false;  // Done or Cancel has run
    bool m_followPending = false;
};
