// Team names from the partner's server are shown as written on the controls:
// markup in them is never drawn.
#include "BasketballControlsTestSupport.h"
#include "partner/basketball/BasketballControlsWidget.h"
#include "support/ShownText.h"

#include <QLabel>
#include <gtest/gtest.h>

// Each case puts the markup into one team name and a plain name into the other, then reaches the
// matching label through a member-function pointer.
TEST(BasketballControlsWidget, TeamNamesShowMarkupAsWritten) {
    const QString markup = shown_text::hostileMarkup();
    struct Case {
        const char* name;
        QString home, away;
        QLabel* (BasketballControlsWidget::*label)() const;
    };
    const Case cases[] = {
        {"the home team", markup, "OWLS", &BasketballControlsWidget::homeTeamLabel},
        {"the away team", "HAWKS", markup, &BasketballControlsWidget::awayTeamLabel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BasketballControlsWorld w;
        w.sb().setHomeTeam(c.home);
        w.sb().setAwayTeam(c.away);
        // The controller's labels are refreshed before the widget is constructed on it.
        w.controller->setHomeAndAwayLabels();
        BasketballControlsWidget controls(*w.controller);
        const QLabel* label = (controls.*c.label)();
        ASSERT_NE(label, nullptr);
        // Both the label's stored text and the text shown_text::of reports must equal the markup
        // exactly.
        EXPECT_EQ(label->text(), markup);
        EXPECT_EQ(shown_text::of(*label), markup);
    }
}
