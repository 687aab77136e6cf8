/*
 * Gives every window one dark look. palette() builds a colour for each role, styleSheet() adds the
 * shapes a palette cannot express, and apply() installs the Fusion style, then the palette, then
 * the sheet on the application. The sheet repeats the palette's colours in hex; its accent #0a84ff
 * is the palette's accent (10, 132, 255). A colour changed in one place must be changed in the
 * other to keep them matching.
 */
#include "app/AppLook.h"

#include <QApplication>
#include <QStyleFactory>

// A colour set without a group applies to the active, inactive and disabled groups alike. The loop
// and the lines after it then override only the disabled group, so disabled text and buttons read
// as dimmed while enabled ones keep full contrast.
QPalette AppLook::palette() {
    const QColor window(28, 28, 30);
    const QColor base(20, 20, 22);
    const QColor raised(44, 44, 48);
    const QColor text(236, 236, 240);
    const QColor dimmed(128, 128, 134);
    const QColor accent(10, 132, 255);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, raised);
    p.setColor(QPalette::ToolTipBase, raised);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dimmed);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, raised);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(255, 107, 94));
    p.setColor(QPalette::Light, QColor(70, 70, 76));
    p.setColor(QPalette::Midlight, QColor(56, 56, 60));
    p.setColor(QPalette::Mid, QColor(40, 40, 44));
    p.setColor(QPalette::Dark, QColor(16, 16, 18));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(100, 170, 255));
    p.setColor(QPalette::LinkVisited, QColor(170, 140, 255));
    // Disabled text in windows, fields and buttons takes the same grey as placeholder text.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dimmed);
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(36, 36, 40));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(60, 60, 66));
    return p;
}

// Among rules of equal specificity a later rule wins over an earlier one. That is why :hover comes
// before :pressed and :checked: a pressed button under the pointer shows the accent, not the hover
// shade.
QString AppLook::styleSheet() {
    // Only what the palette cannot say: rounded, padded controls and a clear focus.
    return QStringLiteral(
        "QToolTip { color: #ececf0; background: #2c2c30; border: 1px solid #48484e; padding: 4px; }"
        "QPushButton { background: #2c2c30; color: #ececf0; border: 1px solid #48484e; border-radius: 6px;"
        " padding: 6px 12px; }"
        "QPushButton:hover { background: #38383e; }"
        "QPushButton:pressed, QPushButton:checked { background: #0a84ff; border-color: #0a84ff; color: white; }"
        "QPushButton:disabled { color: #707076; background: #242428; border-color: #34343a; }"
        "QPushButton:focus { border-color: #0a84ff; }"
        "QLineEdit, QSpinBox, QDoubleSpinBox, QComboBox, QPlainTextEdit, QTextEdit {"
        " background: #141416; color: #ececf0; border: 1px solid #48484e; border-radius: 5px; padding: 4px 6px;"
        " selection-background-color: #0a84ff; }"
        "QLineEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QComboBox:focus, QPlainTextEdit:focus,"
        " QTextEdit:focus { border-color: #0a84ff; }"
        "QComboBox QAbstractItemView { background: #1c1c1e; color: #ececf0; selection-background-color: #0a84ff; }"
        "QListView, QListWidget, QTreeView, QTableView { background: #141416; color: #ececf0;"
        " border: 1px solid #34343a; border-radius: 6px; }"
        "QListView::item, QListWidget::item { padding: 4px; }"
        "QListView::item:selected, QListWidget::item:selected { background: #0a84ff; color: white; }"
        "QScrollArea { border: none; }"
        "QGroupBox { border: 1px solid #34343a; border-radius: 6px; margin-top: 14px; padding-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; color: #a1a1aa; }"
        "QCheckBox, QRadioButton { spacing: 8px; }"
        // Fusion draws the boxes in the window's own dark: outline them so they show.
        "QCheckBox::indicator, QRadioButton::indicator { width: 15px; height: 15px; border: 1px solid #8e8e96;"
        " background: #141416; }"
        "QCheckBox::indicator { border-radius: 3px; }"
        "QRadioButton::indicator { border-radius: 8px; }"
        "QCheckBox::indicator:checked, QRadioButton::indicator:checked { background: #0a84ff; border-color: #64b0ff; }"
        "QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: #48484e; }"
        "QMenu { background: #1c1c1e; color: #ececf0; border: 1px solid #48484e; }"
        "QMenu::item:selected { background: #0a84ff; }"
        "QTabBar::tab { background: #242428; color: #ececf0; padding: 6px 12px; }"
        "QTabBar::tab:selected { background: #38383e; }");
}

void AppLook::apply(QApplication& app) {
    // Qt puts the application palette back to its defaults when the style changes, so the palette
    // must be set after setStyle, not before. If no Fusion style can be created, the current style
    // stays and the palette and sheet are still applied.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QApplication::setPalette(palette());
    app.setStyleSheet(styleSheet());
}
