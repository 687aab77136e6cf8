/*
 * Checks that AppLook's palette is dark and that each text role differs enough in lightness from
 * the background it is drawn on. It also checks that a plain widget, with the look applied through
 * AppLookScope, comes out mostly dark when grabbed.
 */
#include "app/AppLookScope.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Contrast here is the absolute difference in HSL lightness (0–255) between two roles of one
// group. For example, text at 230 on a background at 30 gives 200.
int contrast(const QPalette& p, QPalette::ColorGroup group, QPalette::ColorRole text, QPalette::ColorRole back) {
    return std::abs(p.color(group, text).lightness() - p.color(group, back).lightness());
}
}  // namespace

TEST(AppLookTest, EveryTextRoleReadsOnItsDarkBackground) {
    struct Case {
        const char* name;
        QPalette::ColorGroup group;
        QPalette::ColorRole text;
        QPalette::ColorRole back;
        // This is the smallest difference allowed for the role. Disabled text may be dimmer, but
        // it must still differ by at least 60.
        int least;
    };
    const Case cases[] = {
        {"window text", QPalette::Active, QPalette::WindowText, QPalette::Window, 150},
        {"field text", QPalette::Active, QPalette::Text, QPalette::Base, 150},
        {"button text", QPalette::Active, QPalette::ButtonText, QPalette::Button, 140},
        {"selected text", QPalette::Active, QPalette::HighlightedText, QPalette::Highlight, 90},
        {"tool tip", QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase, 140},
        {"disabled text, still legible", QPalette::Disabled, QPalette::WindowText, QPalette::Window, 60},
        {"disabled button text", QPalette::Disabled, QPalette::ButtonText, QPalette::Button, 60},
    };
    const QPalette p = AppLook::palette();
    // Lightness under 50 out of 255 counts as dark for the window and field backgrounds.
    EXPECT_LT(p.color(QPalette::Window).lightness(), 50) << "dark";
    EXPECT_LT(p.color(QPalette::Base).lightness(), 50) << "dark";
    for (const Case& c : cases) EXPECT_GE(contrast(p, c.group, c.text, c.back), c.least) << c.name;
}

TEST(AppLookTest, AnyPlainWindowTakesTheDarkLookOnceApplied) {
    AppLookScope look;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A label"), &window));
    layout->addWidget(new QPushButton(QStringLiteral("A button"), &window));
    window.resize(300, 200);
    const QImage image = AppLookScope::grab(window, QStringLiteral("look-plain-window"));
    // darkShare samples every fourth pixel in each direction and counts lightness under 90. Above
    // 0.9 means the label and button are drawn dark too, not just the window.
    EXPECT_GT(AppLookScope::darkShare(image), 0.9);
}
