/*
 * Builds the first-run permissions screen: a heading, three permission rows made by makeRow, and a
 * Done button, over a dark gradient. The constructor wires each row's button to the matching
 * controller action and the controller's changed signal to refresh. It then calls viewDidLoad and
 * refresh, so the buttons and check marks start from the controller's state. refresh is where the
 * widgets read that state: each row's button is enabled, titled and given a cursor from the
 * controller's flag, and its mark is checked when the flag is off. showEvent tells the controller
 * on every show and schedules viewDidAppear only on the first.
 */
#include "app/PermissionsView.h"

#include "app/HLButton.h"
#include "app/PermissionsViewController.h"
#include "app/SSCheckMark.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Used for the badge gradients and the three Allow buttons.
const QColor kAccent(20, 111, 223);
const QColor kDone(255, 149, 0);

// Which drawing PermissionIcon makes; any value other than CameraIcon and MicrophoneIcon draws the
// library picture through the switch's default.
enum Icon { CameraIcon, MicrophoneIcon, LibraryIcon };

// The round badge at the start of a row, with a line drawing of what the
// permission is for.
class PermissionIcon final : public QWidget {
public:
    // Fixed at 48 by 48 because the drawing coordinates below assume a radius of about 24 around
    // the centre.
    PermissionIcon(int icon, QWidget* parent) : QWidget(parent), m_icon(icon) { setFixedSize(48, 48); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, kAccent.lighter(125));
        g.setColorAt(1, kAccent.darker(120));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        // Inset by one pixel so the antialiased edge of the circle is not cut off at the widget's
        // border.
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
        // From here on the origin is the centre, so each shape is placed within about ±14 of it,
        // inside the circle.
        p.translate(width() / 2.0, height() / 2.0);
        QPen pen(Qt::white, 2.2);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (m_icon) {
        case CameraIcon: {
            p.drawRoundedRect(QRectF(-13, -7, 19, 15), 3, 3);
            QPainterPath lens;  // the lens hood, opening to the right
            lens.moveTo(6, -3);
            lens.lineTo(13, -7);
            lens.lineTo(13, 8);
            lens.lineTo(6, 4);
            p.drawPath(lens);
            break;
        }
        case MicrophoneIcon: {
            p.drawRoundedRect(QRectF(-5, -14, 10, 17), 5, 5);
            // Qt arc angles are in sixteenths of a degree: this starts at 200° and sweeps 140°
            // counterclockwise to 340°, passing 270°, so it is the lower half that cradles the
            // capsule.
            p.drawArc(QRectF(-9, -8, 18, 16), 200 * 16, 140 * 16);
            p.drawLine(QPointF(0, 8), QPointF(0, 13));
            p.drawLine(QPointF(-5, 13), QPointF(5, 13));
            break;
        }
        default: {
            p.drawRoundedRect(QRectF(-10, -12, 20, 16), 2, 2);  // the back print
            // The front print is filled with a darker accent so it hides the back print's outline
            // where the two overlap.
            p.setBrush(kAccent.darker(110));
            p.drawRoundedRect(QRectF(-14, -6, 20, 16), 2, 2);
            QPainterPath hills;  // a small landscape in the front print
            hills.moveTo(-11, 7);
            hills.lineTo(-5, 1);
            hills.lineTo(-1, 5);
            hills.lineTo(1, 3);
            hills.lineTo(4, 7);
            // The brush is cleared so the hills are drawn as an open line, not a filled shape.
            p.setBrush(Qt::NoBrush);
            p.drawPath(hills);
            p.setBrush(Qt::white);
            p.setPen(Qt::NoPen);
            // The sun: no pen and a white brush, so a filled dot without an outline.
            p.drawEllipse(QPointF(1, -2), 1.8, 1.8);
            break;
        }
        }
    }

private:
    int m_icon;
};

// One line of text, shortened in the middle when it does not fit (a path).
class ElidedLabel final : public QWidget {
public:
    ElidedLabel(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPixelSize(12);
        setFont(f);
        setToolTip(text);
        setMinimumWidth(60);
        // Ignored horizontally: the layout may give any width down to the 60 of minimumSizeHint,
        // and paintEvent elides to that width, so a long path never widens the row.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // Preferred width is the whole text's width; the height adds 2 pixels to the font's line
    // height.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height() + 2}; }
    QSize minimumSizeHint() const override { return {60, fontMetrics().height() + 2}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor(132, 176, 240));
        // Elided again on each paint against the current width, so a resize shows more or less of
        // the path; the tooltip keeps all of it.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(m_text, Qt::ElideMiddle, width()));
    }

private:
    QString m_text;
};

// A word-wrapped label with its own pixel size, weight and colour; the colour goes through the
// palette's WindowText role, and the parent owns the label.
QLabel* makeLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setWordWrap(true);
    return label;
}
}  // namespace

PermissionsView::PermissionsView(PermissionsService& service, QWidget* parent)
    : QWidget(parent), m_controller(new PermissionsViewController(service, this)) {
    setObjectName("PermissionsViewController");
    setMinimumSize(560, 520);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 40, 48, 36);
    layout->setSpacing(0);
    layout->addWidget(makeLabel(tr("Before You Start"), 28, QFont::Bold, Qt::white, this));
    layout->addSpacing(8);
    layout->addWidget(makeLabel(tr("Vardlo films the game from your camera and microphone and keeps every movie "
                                   "in its library. Allow these three and you are ready to go."),
                                15, QFont::Normal, QColor(184, 192, 208), this));
    layout->addSpacing(26);

    // makeRow fills each Row with its button and mark, copied into members below; the order of the
    // three calls is the order on screen.
    Row camera, record, photos;
    layout->addWidget(makeRow(CameraIcon, tr("Camera"), tr("Films the game. Without a camera Vardlo shows its test picture."),
                              camera));
    layout->addSpacing(12);
    layout->addWidget(makeRow(MicrophoneIcon, tr("Microphone"), tr("Records the sound of the game with the picture."),
                              record));
    layout->addSpacing(12);
    // Only the library row gets a path, so only it shows an ElidedLabel; the location is read once
    // here and not updated afterwards.
    layout->addWidget(makeRow(LibraryIcon, tr("Library"), tr("Keeps your recordings, photos and highlights in:"),
                              photos, m_controller->photoLibraryLocation()));
    // The stretch takes any spare height, keeping the rows at the top and Done at the bottom.
    layout->addStretch(1);
    layout->addSpacing(24);

    m_doneButton = new HLButton(tr("Done"), this);
    m_doneButton->setNewBackgroundColor(kDone);
    m_doneButton->setMinimumHeight(50);
    QFont doneFont = m_doneButton->font();
    doneFont.setPixelSize(17);
    doneFont.setWeight(QFont::Bold);
    m_doneButton->setFont(doneFont);
    layout->addWidget(m_doneButton);

    m_cameraButton = camera.button;
    m_cameraMark = camera.mark;
    m_recordButton = record.button;
    m_recordMark = record.mark;
    m_photosButton = photos.button;
    m_photosMark = photos.mark;

    connect(m_cameraButton, &QAbstractButton::clicked, m_controller, &PermissionsViewController::cameraPermissionsAction);
    connect(m_recordButton, &QAbstractButton::clicked, m_controller, &PermissionsViewController::recordPermissionsAction);
    connect(m_photosButton, &QAbstractButton::clicked, m_controller, &PermissionsViewController::photosPermissionsAction);
    connect(m_doneButton, &QAbstractButton::clicked, m_controller, &PermissionsViewController::continueAction);
    // changed is emitted on any flag change, and refresh rereads all four flags, not just the one
    // that changed.
    connect(m_controller, &PermissionsViewController::changed, this, &PermissionsView::refresh);

    // Must come after the connects above, or the changed signal viewDidLoad emits would reach no
    // slot.
    m_controller->viewDidLoad();
    refresh();
}

// Builds one card and returns it for the caller to add; the mark and button come back through row
// because the constructor needs them for its connections. An empty path leaves the path line out.
QWidget* PermissionsView::makeRow(int icon, const QString& title, const QString& detail, Row& row,
                                  const QString& path) {
    auto* card = new QWidget(this);
    card->setObjectName("permissionRow");
    // A plain QWidget paints a style sheet's background and border only with this attribute.
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card's object name, so the rule does not reach the labels and buttons
    // inside it.
    card->setStyleSheet("#permissionRow { background: rgba(255,255,255,14); border: 1px solid rgba(255,255,255,22);"
                        " border-radius: 12px; }");
    auto* h = new QHBoxLayout(card);
    h->setContentsMargins(16, 14, 16, 14);
    h->setSpacing(16);
    h->addWidget(new PermissionIcon(icon, card), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(makeLabel(title, 17, QFont::DemiBold, Qt::white, card));
    texts->addWidget(makeLabel(detail, 13, QFont::Normal, QColor(160, 168, 186), card));
    if (!path.isEmpty()) texts->addWidget(new ElidedLabel(path, card));
    // Stretch 1 gives the text column all width left over by the fixed-size icon, mark and button.
    h->addLayout(texts, 1);
    row.mark = new SSCheckMark(card);
    row.mark->setFixedSize(30, 30);
    h->addWidget(row.mark, 0, Qt::AlignVCenter);
    row.button = new HLButton(tr("Allow"), card);
    row.button->setNewBackgroundColor(kAccent);
    row.button->setFixedSize(112, 38);
    h->addWidget(row.button, 0, Qt::AlignVCenter);
    return card;
}

void PermissionsView::refresh() {
    // missing is the controller's button-enabled flag, which stays true until that permission is
    // taken as granted.
    const struct {
        HLButton* button;
        SSCheckMark* mark;
        bool missing;
    } rows[] = {{m_cameraButton, m_cameraMark, m_controller->cameraButtonEnabled()},
                {m_recordButton, m_recordMark, m_controller->recordButtonEnabled()},
                {m_photosButton, m_photosMark, m_controller->photosButtonEnabled()}};
    for (const auto& row : rows) {
        // Example: camera granted, microphone not. The camera row's button is disabled, reads
        // Allowed, shows the arrow cursor and has its mark checked; the microphone row stays
        // Allow, enabled and unchecked.
        row.button->setEnabled(row.missing);
        row.button->setTitle(row.missing ? tr("Allow") : tr("Allowed"));
        row.button->setCursor(row.missing ? Qt::PointingHandCursor : Qt::ArrowCursor);
        row.mark->setChecked(!row.missing);
    }
    // The controller turns Done on only once all three flags are off.
    m_doneButton->setEnabled(m_controller->doneButtonEnabled());
}

void PermissionsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every show rechecks the three flags, so Done can turn on when the screen comes back.
    m_controller->viewWillAppear();
    // m_appeared limits viewDidAppear to the first show, so hiding and showing again does not send
    // the requests a second time.
    if (m_appeared) return;
    m_appeared = true;
    // A zero-delay single shot runs viewDidAppear once control is back in the event loop, after
    // the screen is shown; with m_controller as context it is dropped if the controller is
    // destroyed first.
    QTimer::singleShot(0, m_controller, &PermissionsViewController::viewDidAppear);
}

void PermissionsView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(22, 29, 46));
    bg.setColorAt(1, QColor(8, 10, 18));
    // A dark blue to near-black gradient from top to bottom; the row cards are translucent over
    // it.
    p.fillRect(rect(), bg);
}
