/*
 * Builds and runs the scoreboard editor window: one group box per BoardEditorSection, stacked in a
 * scroll area above an error label and Cancel and Done buttons. Every value shown comes from
 * EditScoreboardController. refresh() rewrites every widget from it and hides the sections that
 * BoardEditorSections::isShown rules out, so each handler calls the controller first and refresh
 * after. Changes that may swap the teams' sides go through showChange, which keeps half-typed text
 * and refusals with their team. Store changes are followed on a later event-loop turn, merged by
 * m_followPending. Once m_finished is set by Done or Cancel, the handlers that check it do nothing
 * more.
 */
#include "editors/EditScoreboardWidget.h"

#include "editors/RefusalText.h"

#include "app/AppLook.h"
#include "app/SBColors.h"
#include "app/ScrolledPageWheel.h"
#include "editors/ErrorLabel.h"
#include "editors/ImageFileLoader.h"
#include "editors/LineEditTyping.h"
#include "editors/LogoCropWidget.h"
#include "editors/SelectStyleController.h"
#include "platform/WindowPlacement.h"
#include "scoreboard/VDUtils.h"
#include "platform/WindowKeyboard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {
// Indexed by the BoardEditorSection value, so the order must match the enum's values 0 to 6.
constexpr const char* kSectionTitles[kBoardEditorSectionCount] = {
    "Scoreboard", "Team Logos", "Scoring", "Set Scores", "Match Scores", "Game Clock", "Shot Clock",
};

// Whole seconds as minutes and two-digit seconds: 125.7 floors to 125, giving "2:05".
QString minutesAndSeconds(double time) {
    const auto whole = static_cast<long long>(std::floor(time));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}
// Whole seconds padded to at least two digits: 7.9 gives "07", and 125 stays "125".
QString wholeSeconds(double time) {
    return QStringLiteral("%1").arg(static_cast<long long>(std::floor(time)), 2, 10, QLatin1Char('0'));
}

// A horizontal layout with no margins set on parent; with a null parent the layout is added to
// another layout later.
QHBoxLayout* row(QWidget* parent) {
    auto* layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}
}  // namespace

// Every section is built before the first refresh, which writes to every member widget, and the
// store hook is set up last, so a store change reaches followStoreLater only once all widgets
// exist.
EditScoreboardWidget::EditScoreboardWidget(std::unique_ptr<EditScoreboardController> controller, QWidget* parent)
    : QWidget(parent), m_controller(std::move(controller)) {
    setWindowTitle(tr("Edit Scoreboard"));
    auto* content = new QWidget;
    auto* sections = new QVBoxLayout(content);
    // Records each box at its section's index in m_sections, which refresh and sizeHint walk.
    const auto section = [&](BoardEditorSection id, QWidget* body) {
        auto* box = new QGroupBox(tr(kSectionTitles[static_cast<int>(id)]));
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(body);
        m_sections[static_cast<size_t>(id)] = box;
        sections->addWidget(box);
    };
    section(BoardEditorSection::Board, buildBoardSection());
    section(BoardEditorSection::TeamLogos, buildLogoSection());
    section(BoardEditorSection::Scoring, buildScoringSection());
    // The up tag 16 makes the away plus and minus buttons 16 and 17 and the home ones 18 and 19;
    // buildCounterSection and numberField derive the other tags.
    section(BoardEditorSection::SetScores,
            buildCounterSection(BoardNumberField::AwaySetScore, BoardNumberField::HomeSetScore, 16, &m_awaySetName,
                                &m_homeSetName));
    section(BoardEditorSection::MatchScores,
            buildCounterSection(BoardNumberField::AwayMatchScore, BoardNumberField::HomeMatchScore, 20,
                                &m_awayMatchName, &m_homeMatchName));
    section(BoardEditorSection::GameClock, buildGameClockSection());
    section(BoardEditorSection::ShotClock, buildShotClockSection());
    sections->addStretch();

    // A window narrower than a section scrolls sideways rather than cut its controls.
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("sections"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    ScrolledPageWheel::guard(*m_scroll);  // the wheel scrolls the sections; the scale changes only once focused

    m_error = makeErrorLabel();
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* done = new QPushButton(tr("Done"));
    done->setObjectName(QStringLiteral("done"));
    // Sub-editors are closed first so that their work is handed back before the controller
    // discards. m_finished is set before finished is emitted so that the closeEvent the opener
    // causes meets store() returning true at once, and the window closes.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_finished) return;
        closeSubEditors();
        m_finished = true;  // the opener closes the window from within
        m_controller->cancel();
        emit finished();
    });
    // Written as this->done() because the local button named done hides the member function.
    connect(done, &QPushButton::clicked, this, [this] { this->done(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_error, 1);
    buttons->addWidget(cancel);
    buttons->addWidget(done);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(buttons);
    resize(420, 720);
    refresh();
    m_controller->onStoreChanged([this] { followStoreLater(); });
}

// Several store changes that come before the queued call runs lead to a single followStore.
void EditScoreboardWidget::followStoreLater() {
    if (m_followPending || m_finished) return;
    m_followPending = true;
    // Queued, so the work runs after the store's notification has returned rather than inside it.
    QMetaObject::invokeMethod(this, [this] { followStore(); }, Qt::QueuedConnection);
}

void EditScoreboardWidget::followStore() {
    // Cleared first, so a store change made during followStore schedules another follow.
    m_followPending = false;
    if (m_finished) return;
    showChange([this] { m_controller->followStore(); });
}

void EditScoreboardWidget::showAttributes() {
    if (m_finished) return;
    // The attribute editor's window holds the same buffer: its change reaches this
    // window's rows at once, and it needs no word back.
    showChange([this] { m_controller->attributesChanged(); }, false);
}

// Runs change, then refreshes, while keeping each field's half-typed text. When the change made
// the teams swap sides, it also moves the typed text and the refusal messages to the other team's
// fields. Last, it tells the windows that hold the editor's values, unless tellHeldWindows is
// false.
void EditScoreboardWidget::showChange(const std::function<void()>& change, bool tellHeldWindows) {
    // What is being typed is not yet taken: the text, the cursor, the selection and
    // the focus stay as they are, in the field that now holds their team's value.
    std::vector<QLineEdit*> fields(m_numbers.begin(), m_numbers.end());
    // The first kBoardNumberFieldCount entries follow m_numbers, in BoardNumberField order, so
    // typing can be indexed by a field's value; the three reset fields come after them.
    fields.insert(fields.end(), {m_gameClockReset, m_shotResets[0], m_shotResets[1]});
    std::vector<LineEditTyping> typing;
    for (const QLineEdit* field : fields) typing.push_back(LineEditTyping::of(*field));
    // The side-change count taken before the change; comparing against it afterwards tells whether
    // the teams swapped.
    const int sides = m_controller->teamSideChanges();
    change();
    const bool swapped = m_controller->teamsChangedSidesSince(sides);
    if (swapped) {
        const std::pair<BoardNumberField, BoardNumberField> pairs[] = {
            {BoardNumberField::AwayScore, BoardNumberField::HomeScore},
            {BoardNumberField::AwaySetScore, BoardNumberField::HomeSetScore},
            {BoardNumberField::AwayMatchScore, BoardNumberField::HomeMatchScore}};
        for (const auto& [away, home] : pairs) {
            // For example, text half-typed in the away score moves to the home score field, which
            // now holds that team's score, and is restored there below.
            std::swap(typing[static_cast<size_t>(away)], typing[static_cast<size_t>(home)]);
            // Why a number typed for a team was refused stays under that team's field.
            QLabel* awayRefusal = m_numberErrors[static_cast<size_t>(away)];
            QLabel* homeRefusal = m_numberErrors[static_cast<size_t>(home)];
            const QString awayText = awayRefusal->text();
            awayRefusal->setText(homeRefusal->text());
            homeRefusal->setText(awayText);
            awayRefusal->setVisible(!awayRefusal->text().isEmpty());
            homeRefusal->setVisible(!homeRefusal->text().isEmpty());
        }
    }
    // refresh writes the controller's values into every field, and the loop below then puts the
    // saved typing back over them.
    refresh();
    for (size_t n = 0; n < fields.size(); ++n) typing[n].restore(*fields[n]);
    // Passing swapped lets the held windows move their own per-team state in the same way.
    if (tellHeldWindows) emit valuesChanged(swapped);
}

EditScoreboardWidget::~EditScoreboardWidget() = default;

// Sums the widest section box with the content's inner margins, both scroll-area frames, the
// vertical scroll bar's width and the window's outer margins, and never returns less than the
// default hint.
QSize EditScoreboardWidget::sizeHint() const {
    // As wide as the widest section, shown or not, so that picking another style
    // (a clock board's sections are the widest) cuts nothing off.
    int widest = 0;
    for (const QGroupBox* box : m_sections) widest = std::max(widest, box->sizeHint().width());
    const QWidget* content = m_scroll->widget();
    const QMargins inner = content->layout()->contentsMargins();
    const QMargins outer = layout()->contentsMargins();
    const int scrollBar = m_scroll->verticalScrollBar()->sizeHint().width();
    const int width = widest + inner.left() + inner.right() + 2 * m_scroll->frameWidth() + scrollBar +
                      outer.left() + outer.right();
    QSize hint = QWidget::sizeHint();
    hint.setWidth(std::max(hint.width(), width));
    return hint;
}

void EditScoreboardWidget::done() {
    // finished is emitted only when storing succeeds, so a refused number keeps the window open
    // with its message shown.
    if (store()) emit finished();
}

// Typed numbers are taken before anything ends, so a refusal returns false with the window and its
// sub-editors untouched. With dropUnreadable, refused numbers are dropped and storing goes on. A
// second call after finishing returns true without doing anything.
bool EditScoreboardWidget::store(bool dropUnreadable) {
    if (m_finished) return true;
    if (!takeTypedNumbers(dropUnreadable)) return false;
    closeSubEditors();
    m_finished = true;  // the opener closes the window from within
    m_controller->done();
    return true;
}

void EditScoreboardWidget::closeKeepingWhatReads() {
    // Storing with dropUnreadable cannot be refused, so the close() that follows always passes
    // closeEvent, whose store() returns true because m_finished is already set.
    store(true);
    close();
}

void EditScoreboardWidget::closeEvent(QCloseEvent* event) {
    // Closing is refused while a typed number is refused, which leaves the message and the focus
    // on that field.
    if (!store()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void EditScoreboardWidget::closeSubEditors() {
    // A sub-editor is a window of its own, so Done here is reachable while one is open.
    // Closing it hands its work back, as when the user closes it, before this window
    // stores or discards; deleted with this window it would be lost. A crop window
    // closed this way is cancelled: its logo is taken only at its own OK.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible()) child->close();
}

QPushButton* EditScoreboardWidget::rowButton(const QString& text, BoardSubEditor editor) {
    auto* button = new QPushButton(text);
    // The object name carries the sub-editor's enum value, for example subEditor2 for Position.
    button->setObjectName(QStringLiteral("subEditor%1").arg(static_cast<int>(editor)));
    connect(button, &QPushButton::clicked, this, [this, editor] { emit subEditorRequested(editor); });
    return button;
}

QWidget* EditScoreboardWidget::buildBoardSection() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    // Text left empty here; refresh fills in the style's title.
    m_styleButton = rowButton({}, BoardSubEditor::StylePicker);
    m_styleButton->setObjectName(QStringLiteral("style"));
    layout->addWidget(m_styleButton);
    m_locationButton = rowButton({}, BoardSubEditor::Position);
    layout->addWidget(m_locationButton);
    m_marginsLabel = new QLabel;
    layout->addWidget(m_marginsLabel);

    auto* scale = new QWidget;
    auto* scaleRow = row(scale);
    m_scaleSlider = new QSlider(Qt::Horizontal);
    m_scaleSlider->setObjectName(QStringLiteral("scale"));
    // The slider's values run from 25 to 200; refresh sets it from scalePercentage.
    m_scaleSlider->setRange(25, 200);
    m_scaleLabel = new QLabel;
    connect(m_scaleSlider, &QSlider::valueChanged, this, [this](int value) {
        // The controller may snap the value; the slider is moved to the snapped value with its
        // signals blocked, so this handler does not run again.
        const int snapped = m_controller->sliderChanged(value);
        if (snapped != value) {
            const QSignalBlocker block(m_scaleSlider);
            m_scaleSlider->setValue(snapped);
        }
        m_scaleLabel->setText(m_controller->scaleText());
        emit valuesChanged(false);  // the position editor, if open, shows the board at this scale
    });
    scaleRow->addWidget(new QLabel(tr("Scale")));
    scaleRow->addWidget(m_scaleSlider, 1);
    scaleRow->addWidget(m_scaleLabel);
    layout->addWidget(scale);

    // Slot 1 or 2 is stored at index slot - 1 in m_brandingStatus, as in refresh.
    for (int slot : {1, 2}) {
        auto* branding = new QWidget;
        auto* brandingRow = row(branding);
        brandingRow->addWidget(rowButton(slot == 1 ? tr("Branding Image 1") : tr("Branding Image 2"),
                                         slot == 1 ? BoardSubEditor::BrandingOne : BoardSubEditor::BrandingTwo),
                               1);
        m_brandingStatus[static_cast<size_t>(slot - 1)] = new QLabel;
        m_brandingStatus[static_cast<size_t>(slot - 1)]->setTextFormat(Qt::PlainText);
        m_brandingStatus[static_cast<size_t>(slot - 1)]->setObjectName(QStringLiteral("brandingStatus%1").arg(slot));
        brandingRow->addWidget(m_brandingStatus[static_cast<size_t>(slot - 1)]);
        layout->addWidget(branding);
    }
    return body;
}

// Hands the controller each number field whose text differs from the stored value, then shows the
// stored value in the field again. On the first refusal, unless dropUnreadable, it shows the
// reason, focuses that field and returns false, leaving the later fields untaken. With
// dropUnreadable, the refused text is simply replaced and the loop goes on.
bool EditScoreboardWidget::takeTypedNumbers(bool dropUnreadable) {
    for (size_t n = 0; n < m_numbers.size(); ++n) {
        QLineEdit* edit = m_numbers[n];
        const auto field = static_cast<BoardNumberField>(n);
        // Unchanged text is not typed again, and a field slot never filled in is skipped.
        if (!edit || edit->text() == m_controller->numberText(field)) continue;
        const Result<> taken = m_controller->typeNumber(field, edit->text());
        edit->setText(m_controller->numberText(field));
        if (!taken && !dropUnreadable) {
            showNumberError(field, taken.errorText());
            edit->setFocus();
            return false;
        }
    }
    return true;
}

QWidget* EditScoreboardWidget::buildLogoSection() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    // Made without a parent and added to the section's layout after the loop.
    auto* logos = row(nullptr);
    for (const bool home : {false, true}) {
        const QString side = home ? QStringLiteral("homeLogo") : QStringLiteral("awayLogo");
        auto* logo = new QLabel;
        logo->setObjectName(side);
        logo->setFixedSize(50, 50);
        logo->setAlignment(Qt::AlignCenter);
        // Index 0 is the away team and 1 the home team, as in m_logoCameraButtons and refresh.
        m_logos[home ? 1 : 0] = logo;
        auto* change = new QPushButton(home ? tr("Home Logo") : tr("Away Logo"));
        change->setObjectName(side + QStringLiteral("Change"));
        auto* menu = new QMenu(change);
        menu->setTitle(tr("Select Image From:"));
        QAction* photos = menu->addAction(tr("Photos Library"));
        photos->setObjectName(side + QStringLiteral("Photos"));
        QAction* documents = menu->addAction(tr("Document Browser"));
        documents->setObjectName(side + QStringLiteral("Documents"));
        QAction* none = menu->addAction(tr("No Image"));
        none->setObjectName(side + QStringLiteral("None"));
        menu->addSeparator();
        // This action has no connection; choosing it only closes the menu.
        menu->addAction(tr("Cancel"));
        connect(photos, &QAction::triggered, this, [this, home] { chooseTeamLogo(home, true); });
        connect(documents, &QAction::triggered, this, [this, home] { chooseTeamLogo(home, false); });
        connect(none, &QAction::triggered, this,
                [this, home] { showChange([this, home] { m_controller->clearTeamLogo(home); }); });
        change->setMenu(menu);
        auto* camera = new QPushButton(tr("Camera"));
        camera->setObjectName(side + QStringLiteral("Camera"));
        camera->setToolTip(tr("Take the logo from the camera's picture"));
        camera->setVisible(false);  // until a camera is given
        connect(camera, &QPushButton::clicked, this, [this, home] { takePhotoForTeamLogo(home); });
        m_logoCameraButtons[home ? 1 : 0] = camera;
        // The camera under the change button, so that both teams still fit the window's width.
        auto* buttons = new QVBoxLayout;
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(2);
        buttons->addWidget(change);
        buttons->addWidget(camera);
        logos->addWidget(logo);
        logos->addLayout(buttons, 1);
    }
    layout->addLayout(logos);
    m_logoFooter = new QLabel;
    m_logoFooter->setWordWrap(true);
    m_logoFooter->setStyleSheet(QStringLiteral("color: %1; font-size: 11px").arg(QLatin1String(AppLook::kSecondaryText)));
    layout->addWidget(m_logoFooter);
    return body;
}

// asked is the side whose button was used. The teams' side-change count is taken before the
// chooser opens. Files from the document browser go straight to the controller, while pictures get
// the crop window.
void EditScoreboardWidget::chooseTeamLogo(bool asked, bool fromPhotos) {
    if (!m_chooser) return;
    const int sides = m_controller->teamSideChanges();
    // The desktop's chooser holds no window of ours: the editor may end, and go, while
    // it is open. The chooser called is a copy, so it outlives this window.
    const QPointer<EditScoreboardWidget> self(this);
    const ImageFileChooser chooser = m_chooser;
    const QString path =
        chooser(this, fromPhotos ? ImageFileChoosers::picturesDir() : ImageFileChoosers::documentsDir());
    // self is null if the window was deleted while the chooser was open; m_finished means Done or
    // Cancel already ran.
    if (!self || m_finished || path.isEmpty()) return;
    // The teams may have changed sides while the file was chosen.
    const bool home = asked != m_controller->teamsChangedSidesSince(sides);
    if (!fromPhotos) {
        showChange([&] { showError(refusalText(m_controller->chooseTeamLogoFile(home, path, false))); });
        return;
    }
    const Result<QImage> loaded = ImageFileLoader::load(path);
    // A successful load clears any earlier error.
    showError(loaded ? QString() : loaded.errorText());
    if (loaded) cropTeamLogo(home, loaded.value());
}

void EditScoreboardWidget::setCameraPicture(std::function<QImage()> camera) {
    m_cameraPicture = std::move(camera);
    // The camera buttons show only while a camera function is set; an empty function hides them
    // again.
    for (QPushButton* button : m_logoCameraButtons) button->setVisible(bool(m_cameraPicture));
}

void EditScoreboardWidget::takePhotoForTeamLogo(bool home) {
    if (!m_cameraPicture) return;
    const QImage picture = m_cameraPicture();
    // A null picture shows the reason; a picture clears any earlier error and goes to cropping.
    showError(picture.isNull() ? tr("No picture came from the camera, so no logo was taken.") : QString());
    if (!picture.isNull()) cropTeamLogo(home, picture);
}

void EditScoreboardWidget::cropTeamLogo(bool home, const QImage& picture) {
    const SBStyle style = m_controller->buffer().style();
    const QSize logoSize = VDUtils::sizeForTeamLogos(style);
    // A style with no logo shape gives an empty size, and then no crop window opens.
    if (logoSize.isEmpty() || m_finished) return;
    // A window of its own over the editor, which waits for it; closing the editor
    // closes it first, which cancels it.
    auto* crop = new LogoCropWidget(picture, logoSize, this);
    crop->setObjectName(QStringLiteral("logoCrop"));
    crop->setWindowFlags(Qt::Dialog);
    // WindowModal blocks input to this window while the crop window is open.
    crop->setWindowModality(Qt::WindowModal);
    crop->setAttribute(Qt::WA_DeleteOnClose);
    crop->setWindowTitle(home ? tr("Crop Home Logo") : tr("Crop Away Logo"));
    const int sides = m_controller->teamSideChanges();
    // The style and the side-change count are captured when the window opens, and are checked
    // again when the crop comes back.
    connect(crop, &LogoCropWidget::cropped, this, [this, home, sides, style, picture](const QRect& rect) {
        // Cut for the shape of the style it was opened for, or not at all.
        if (m_finished || m_controller->buffer().style() != style) return;
        // For the team it was opened for, wherever the team now stands.
        const bool forHome = home != m_controller->teamsChangedSidesSince(sides);
        showChange([&] { m_controller->chooseCroppedTeamLogo(forHome, picture, rect); });
    });
    crop->adjustSize();
    // Centred over the editor when it is visible, otherwise where the crop window already stands.
    const QPoint centre = isVisible() ? frameGeometry().center() : crop->geometry().center();
    const QSize size = crop->frameGeometry().size();
    // Subtracting half the frame size from the centre gives the top-left corner that centres the
    // crop window there.
    WindowPlacement::place(*crop, {centre - QPoint(size.width() / 2, size.height() / 2)}, centre);
    crop->show();
    WindowPlacement::keepInside(*crop);
    WindowKeyboard::takeAsItOpens(*crop);
}

QWidget* EditScoreboardWidget::numberField(BoardNumberField field, int upTag) {
    // The field's row, and under it why the last number typed there was refused.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* fieldRow = new QWidget;
    auto* layout = row(fieldRow);
    column->addWidget(fieldRow);
    auto* minus = new QPushButton(QStringLiteral("-"));
    auto* edit = new QLineEdit;
    auto* plus = new QPushButton(QStringLiteral("+"));
    // The same name prefix, for example number0, is used for the edit and its Down, Up, Error and
    // Name parts.
    const QString name = QStringLiteral("number%1").arg(static_cast<int>(field));
    edit->setObjectName(name);
    minus->setObjectName(name + QStringLiteral("Down"));
    plus->setObjectName(name + QStringLiteral("Up"));
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaximumWidth(64);
    minus->setFixedWidth(32);
    plus->setFixedWidth(32);
    m_numbers[static_cast<size_t>(field)] = edit;
    QLabel* refusal = makeErrorLabel();
    refusal->setObjectName(name + QStringLiteral("Error"));
    refusal->setWordWrap(true);
    refusal->hide();
    m_numberErrors[static_cast<size_t>(field)] = refusal;
    column->addWidget(refusal);
    // Each step hands the button's tag to the controller, shows the result, clears this field's
    // refusal and focuses the field again.
    const auto step = [this, edit, field](int tag) {
        m_controller->numberChanged(tag);
        refresh();
        showNumberError(field, {});
        edit->setFocus();
    };
    // Plus sends upTag and minus sends upTag + 1; with the period's 14, that gives 14 and 15.
    connect(plus, &QPushButton::clicked, this, [step, upTag] { step(upTag); });
    connect(minus, &QPushButton::clicked, this, [step, upTag] { step(upTag + 1); });
    // The text is typed into the controller and its refusal is shown or cleared. Then the field
    // shows the stored value, so refused text does not stay behind.
    connect(edit, &QLineEdit::editingFinished, this, [this, field, edit] {
        showNumberError(field, refusalText(m_controller->typeNumber(field, edit->text())));
        edit->setText(m_controller->numberText(field));
    });
    layout->addWidget(minus);
    layout->addWidget(edit);
    layout->addWidget(plus);
    return body;
}

// The message under the field shows only when it is not empty, and the same text goes to the
// window's error label.
void EditScoreboardWidget::showNumberError(BoardNumberField field, const QString& error) {
    QLabel* refusal = m_numberErrors[static_cast<size_t>(field)];
    refusal->setText(error);
    refusal->setVisible(!error.isEmpty());
    showError(error);
}

QWidget* EditScoreboardWidget::buildScoringSection() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    // In a button's text, "&&" shows a single "&" rather than marking a shortcut.
    layout->addWidget(rowButton(tr("Team Names, Colors && More"), BoardSubEditor::Attributes));
    layout->addWidget(
        buildCounterSection(BoardNumberField::AwayScore, BoardNumberField::HomeScore, 10, &m_awayName, &m_homeName));

    m_periodRow = new QWidget;
    auto* period = row(m_periodRow);
    m_periodCaption = new QLabel;
    m_periodCaption->setTextFormat(Qt::PlainText);
    period->addWidget(m_periodCaption, 1);
    period->addWidget(numberField(BoardNumberField::Period, 14));
    layout->addWidget(m_periodRow);
    // Named, and a way to where it is changed: a bare "FOULS" or "Set" row says nothing.
    m_gameType = rowButton({}, BoardSubEditor::Attributes);
    m_gameType->setObjectName(QStringLiteral("gameTypeRow"));
    layout->addWidget(m_gameType);

    auto* actions = new QWidget;
    auto* actionRows = new QVBoxLayout(actions);
    actionRows->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* actionRow = nullptr;
    // Two buttons per row: a third button starts a new row, so the four actions form a two-by-two
    // grid.
    const auto action = [&](const QString& text, void (EditScoreboardController::*run)()) {
        if (!actionRow || actionRow->count() == 2) {
            actionRow = new QHBoxLayout;
            actionRows->addLayout(actionRow);
        }
        auto* button = new QPushButton(text);
        // A flip changes the teams' sides as a swap in the store does: the windows
        // holding the editor's values follow it the same way.
        connect(button, &QPushButton::clicked, this,
                [this, run] { showChange([this, run] { (m_controller.get()->*run)(); }); });
        actionRow->addWidget(button);
    };
    action(tr("Reset Scores"), &EditScoreboardController::resetScores);
    action(tr("Reset All"), &EditScoreboardController::resetAllScores);
    action(tr("Flip"), &EditScoreboardController::flipTeamsAndScores);
    action(tr("Flip with Colors"), &EditScoreboardController::flipTeamsScoresAndColors);
    layout->addWidget(actions);
    return body;
}

QWidget* EditScoreboardWidget::buildCounterSection(BoardNumberField away, BoardNumberField home, int awayUpTag,
                                                   QLabel** awayName, QLabel** homeName) {
    auto* body = new QWidget;
    auto* layout = row(body);
    for (const bool isHome : {false, true}) {
        auto* column = new QVBoxLayout;
        auto* name = new QLabel;
        name->setTextFormat(Qt::PlainText);  // team names, as typed or sent
        name->setAlignment(Qt::AlignCenter);
        *(isHome ? homeName : awayName) = name;
        name->setObjectName(QStringLiteral("number%1Name").arg(static_cast<int>(isHome ? home : away)));
        column->addWidget(name);
        // The home side's tags start two above the away side's.
        column->addWidget(numberField(isHome ? home : away, isHome ? awayUpTag + 2 : awayUpTag));
        column->addStretch(1);  // a refusal under one field leaves the other side where it was
        layout->addLayout(column);
    }
    return body;
}

QWidget* EditScoreboardWidget::buildGameClockSection() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    m_gameClock = new QLabel;
    m_gameClock->setObjectName(QStringLiteral("gameClock"));
    m_gameClock->setAlignment(Qt::AlignCenter);
    m_gameClock->setStyleSheet(QStringLiteral("font-size: 28px"));
    layout->addWidget(m_gameClock);
    auto* steps = new QWidget;
    auto* stepRow = row(steps);
    // Tag 0 adds a minute, 1 takes one away, 2 adds a second and 3 takes one away; the shot clock
    // uses the same 2 and 3.
    const std::pair<int, const char*> buttons[] = {{1, "-1m"}, {0, "+1m"}, {3, "-1s"}, {2, "+1s"}};
    for (const auto& [tag, text] : buttons) {
        auto* button = new QPushButton(tr(text));
        connect(button, &QPushButton::clicked, this, [this, tag] {
            // The controller may return a notice, which reportNotice shows as a toast or a notice.
            reportNotice(m_controller->gameClockChanged(tag));
            refresh();
        });
        stepRow->addWidget(button);
    }
    layout->addWidget(steps);

    auto* reset = new QWidget;
    auto* resetRow = row(reset);
    m_gameClockReset = new QLineEdit;
    m_gameClockReset->setObjectName(QStringLiteral("gameClockReset"));
    connect(m_gameClockReset, &QLineEdit::editingFinished, this, [this] {
        showError(refusalText(m_controller->typeGameClockResetMinutes(m_gameClockReset->text())));
        // The field then shows the stored value, so refused text does not stay behind.
        m_gameClockReset->setText(m_controller->gameClockResetText());
    });
    auto* resetButton = new QPushButton(tr("Reset"));
    connect(resetButton, &QPushButton::clicked, this, [this] {
        reportNotice(m_controller->resetClock());
        refresh();
    });
    resetRow->addWidget(new QLabel(tr("Reset (min)")));
    resetRow->addWidget(m_gameClockReset);
    resetRow->addWidget(resetButton);
    layout->addWidget(reset);

    m_showControls = new QCheckBox(tr("Show game clock controls"));
    connect(m_showControls, &QCheckBox::toggled, this, [this](bool on) { m_controller->setShowGameClockControls(on); });
    m_pauseOnRecordingPause = new QCheckBox(tr("Pause clock when recording pauses"));
    connect(m_pauseOnRecordingPause, &QCheckBox::toggled, this,
            [this](bool on) { m_controller->setPauseGameClockOnRecordingPause(on); });
    m_countsUp = new QCheckBox(tr("Clock counts up"));
    connect(m_countsUp, &QCheckBox::toggled, this, [this](bool on) {
        m_controller->setGameClockCountsUp(on);
        // The reset field is read again from the controller at once instead of waiting for a
        // refresh.
        m_gameClockReset->setText(m_controller->gameClockResetText());
    });
    // With the game clock's: the hockey board's power-play clock has no section of its own.
    m_showShotClockControls = new QCheckBox(tr("Show shot / power play clock controls"));
    m_showShotClockControls->setObjectName(QStringLiteral("showShotClockControls"));
    connect(m_showShotClockControls, &QCheckBox::toggled, this, [this](bool on) {
        // The controller may refuse; the box is then set back to the returned state with its
        // signals blocked, so this handler does not run again.
        const auto [state, notice] = m_controller->toggleShowShotClockControls(on);
        if (state != on) {
            const QSignalBlocker block(m_showShotClockControls);
            m_showShotClockControls->setChecked(state);
        }
        reportNotice(notice);
    });
    layout->addWidget(m_showControls);
    layout->addWidget(m_showShotClockControls);
    layout->addWidget(m_pauseOnRecordingPause);
    layout->addWidget(m_countsUp);
    return body;
}

QWidget* EditScoreboardWidget::buildShotClockSection() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    m_shotClock = new QLabel;
    m_shotClock->setAlignment(Qt::AlignCenter);
    m_shotClock->setStyleSheet(QStringLiteral("font-size: 28px"));
    layout->addWidget(m_shotClock);
    auto* steps = new QWidget;
    auto* stepRow = row(steps);
    const std::pair<int, const char*> buttons[] = {{3, "-1s"}, {2, "+1s"}};
    for (const auto& [tag, text] : buttons) {
        auto* button = new QPushButton(tr(text));
        connect(button, &QPushButton::clicked, this, [this, tag] {
            reportNotice(m_controller->shotClockChanged(tag));
            refresh();
        });
        stepRow->addWidget(button);
    }
    auto* resetButton = new QPushButton(tr("Reset"));
    connect(resetButton, &QPushButton::clicked, this, [this] {
        reportNotice(m_controller->resetShotClock());
        refresh();
    });
    stepRow->addWidget(resetButton);
    layout->addWidget(steps);
    auto* resets = new QWidget;
    auto* resetRow = row(resets);
    resetRow->addWidget(new QLabel(tr("Reset (s)")));
    for (int which : {1, 2}) {
        auto* edit = new QLineEdit;
        m_shotResets[static_cast<size_t>(which - 1)] = edit;
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, which] {
            showError(refusalText(m_controller->typeShotClockReset(which, edit->text())));
            // The field then shows the stored number, so refused text does not stay behind.
            edit->setText(QString::number(m_controller->shotClockReset(which)));
        });
        resetRow->addWidget(edit);
    }
    layout->addWidget(resets);
    return body;
}

// Writes every widget from the controller's current values. Slider and checkbox updates are made
// with their signals blocked, so refresh never calls back into the controller through the change
// handlers. Any typed text is overwritten here; showChange restores it afterwards.
void EditScoreboardWidget::refresh() {
    EditScoreboardController& c = *m_controller;
    // Each section box is shown or hidden by BoardEditorSections::isShown for the current buffer.
    for (int s = 0; s < kBoardEditorSectionCount; ++s)
        m_sections[static_cast<size_t>(s)]->setVisible(
            BoardEditorSections::isShown(static_cast<BoardEditorSection>(s), c.buffer()));
    m_styleButton->setText(SelectStyleController::title(c.styleName()));
    m_locationButton->setText(c.locationText());
    m_marginsLabel->setText(c.marginsText());
    {
        const QSignalBlocker block(m_scaleSlider);
        m_scaleSlider->setValue(c.scalePercentage());
    }
    m_scaleLabel->setText(c.scaleText());
    for (int slot : {1, 2}) m_brandingStatus[static_cast<size_t>(slot - 1)]->setText(c.brandingStatusText(slot));

    for (int f = 0; f < kBoardNumberFieldCount; ++f)
        m_numbers[static_cast<size_t>(f)]->setText(c.numberText(static_cast<BoardNumberField>(f)));
    // The score fields wear their team's colour, as on the board.
    const auto teamStyle = [](const QString& color) {
        return QStringLiteral("background: %1; color: white").arg(SBColors::sbColorFromString(color).toQColor().name());
    };
    const QString awayStyle = teamStyle(c.buffer().colorAwayTeam());
    const QString homeStyle = teamStyle(c.buffer().colorHomeTeam());
    for (BoardNumberField f :
         {BoardNumberField::AwayScore, BoardNumberField::AwaySetScore, BoardNumberField::AwayMatchScore})
        m_numbers[static_cast<size_t>(f)]->setStyleSheet(awayStyle);
    for (BoardNumberField f :
         {BoardNumberField::HomeScore, BoardNumberField::HomeSetScore, BoardNumberField::HomeMatchScore})
        m_numbers[static_cast<size_t>(f)]->setStyleSheet(homeStyle);
    for (const bool home : {false, true}) {
        // The preview has the board's shape, on the team's colour.
        QLabel* logo = m_logos[home ? 1 : 0];
        const QString color = home ? c.buffer().colorHomeTeam() : c.buffer().colorAwayTeam();
        logo->setStyleSheet(QStringLiteral("background: %1").arg(SBColors::sbColorFromString(color).toQColor().name()));
        // Filled into the board's logo shape, centred in the square.
        const QImage& image = c.teamLogo(home);
        const QSize shape = VDUtils::sizeForTeamLogos(c.buffer().style());
        // Example: a 100x50 shape gives 50*50/100 = 25, so a 50x25 logo image. Taller shapes are
        // clamped to 50, and an empty shape gives a 50x50 square.
        const int height = shape.isEmpty() ? 50 : std::clamp(50 * shape.height() / shape.width(), 1, 50);
        logo->setPixmap(image.isNull() ? QPixmap()
                                       : QPixmap::fromImage(image.scaled(QSize(50, height), Qt::IgnoreAspectRatio,
                                                                         Qt::SmoothTransformation)));
    }
    m_logoFooter->setText(c.teamLogoFooter());
    // The arguments 2, 3 and 4 equal the BoardEditorSection values of Scoring, SetScores and
    // MatchScores.
    m_awayName->setText(c.awayName(2));
    m_homeName->setText(c.homeName(2));
    m_awaySetName->setText(c.awayName(3));
    m_homeSetName->setText(c.homeName(3));
    m_awayMatchName->setText(c.awayName(4));
    m_homeMatchName->setText(c.homeName(4));
    m_periodCaption->setText(c.periodCaption());
    m_periodRow->setVisible(c.periodShown());
    const QString typeText = c.gameTypeText();
    // Styles with a score type call this row a score type; all others call it a game type.
    const QString typeRow = VDUtils::hasScoreType(c.buffer().style()) ? tr("Score Type: %1") : tr("Game Type: %1");
    m_gameType->setText(typeRow.arg(QString(typeText).replace('&', QStringLiteral("&&"))));  // "&" marks a shortcut
    // The row is hidden when there is no game type text.
    m_gameType->setVisible(!typeText.isEmpty());

    m_gameClock->setText(minutesAndSeconds(c.gameClockTime()));
    m_gameClockReset->setText(c.gameClockResetText());
    // The blockers last until the end of refresh, so none of the four boxes reports these settings
    // back to the controller.
    const QSignalBlocker b1(m_countsUp), b2(m_showControls), b3(m_pauseOnRecordingPause), b4(m_showShotClockControls);
    m_countsUp->setChecked(c.gameClockCountsUp());
    m_showControls->setChecked(c.showGameClockControls());
    m_showShotClockControls->setChecked(c.showShotClockControls());
    // The box shows only for styles that have a shot clock, even though it sits in the game clock
    // section.
    m_showShotClockControls->setVisible(VDUtils::hasShotClock(c.buffer().style()));
    m_pauseOnRecordingPause->setChecked(c.pauseGameClockOnRecordingPause());
    m_shotClock->setText(wholeSeconds(c.shotClockTime()));
    for (int which : {1, 2})
        m_shotResets[static_cast<size_t>(which - 1)]->setText(QString::number(c.shotClockReset(which)));
    // The second reset field shows only when the controller says so.
    m_shotResets[1]->setVisible(c.shotClockReset2Shown());
}

// Nothing is shown when there is no notice; a Toast kind emits toastRequested with its duration,
// and every other kind emits noticeRequested.
void EditScoreboardWidget::reportNotice(const std::optional<BoardEditorNotice>& notice) {
    if (!notice) return;
    if (notice->kind == BoardEditorNotice::Kind::Toast)
        emit toastRequested(notice->title, notice->message, notice->duration);
    else
        emit noticeRequested(notice->title, notice->message);
}

void EditScoreboardWidget::showError(const QString& error) { m_error->setText(error); }

void EditScoreboardWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape clicks Cancel, so it takes the same path as the button, including its m_finished
        // guard.
        findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A field being typed in has already taken its number (it passes Return on).
        findChild<QPushButton*>(QStringLiteral("done"))->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
