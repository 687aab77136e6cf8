#pragma once
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

class QFontMetrics;

// One line that shows a name (an account's, from someone's link: any length, any
// script) in whatever width its row gives it: the name is shortened with "…" where
// it does not fit, the text after it is always whole, and the tooltip holds it all.
// Neither widget asks for more width than `preferredWidth` nor needs more than a
// few characters, so a long name never widens its window. GUI thread.
namespace ElidedText {
// `name` shortened so that `name + kept` fits `width` pixels, followed by `kept`.
QString fit(const QFontMetrics& metrics, const QString& name, const QString& kept, int width);
// The widest a row of such text asks for, in pixels, unless told otherwise.
inline constexpr int kPreferredWidth = 360;
// `name` as a question or a toast quotes it: on one line of at most
// kPreferredWidth pixels of the application's font, so the sentence around it
// and the buttons below stay on the screen. Where the name is edited it is whole.
QString inMessage(const QString& name);
}  // namespace ElidedText

class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    // Shows `name` followed by `kept`, always as plain text.
    void setTexts(const QString& name, const QString& kept = {});
    QString fullText() const { return m_name + m_kept; }
    void setPreferredWidth(int pixels);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void elide();
    QString m_name;
    QString m_kept;
    int m_preferredWidth = ElidedText::kPreferredWidth;
};

class ElidedButton final : public QPushButton {
    Q_OBJECT
public:
    ElidedButton(const QString& name, const QString& kept, QWidget* parent = nullptr);
    QString fullText() const { return m_name + m_kept; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize sizeForTextWidth(int width) const;
    void elide();
    QString m_name;
    QString m_kept;
};

// A drop-down of names: the chosen one is shortened with "…" to the box's width
// (the list that opens shortens its rows too) instead of being cut off.
class ElidedComboBox final : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};
