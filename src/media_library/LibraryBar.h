#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>

// The bar across the top or bottom of a library screen: buttons at the
// sides, an optional title in the middle.
class LibraryBar : public QWidget {
    Q_OBJECT
public:
    explicit LibraryBar(QWidget* parent = nullptr);
    QPushButton* addButton(const QString& text, bool left);
    QLabel* title() { return &m_title; }
    QString titleText() const { return m_title.text(); }
    // One bold line, or a bold first line above a small second one.
    void setTitle(const QString& line1, const QString& line2 = {});

private:
    QLabel m_title;
    class QHBoxLayout* m_left;
    class QHBoxLayout* m_right;
};
