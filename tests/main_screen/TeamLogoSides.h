#pragma once
// Which logo each side of a board shows, against the team whose name is on
// that side: the check of the team-swap tests of the remote and the editor.
#include "app/ImageStore.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardTypes.h"
#include "scoreboard/VDUtils.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

inline const SBStyle kLogoStyles[] = {SBStyle::LongboardII, SBStyle::ClockLongboard, SBStyle::Logoboard,
                                      SBStyle::Hockeyboard, SBStyle::NineBallBoard};

struct TeamLogo {
    QString name;
    QColor colour;
    bool hasFile = false;  // its style files were saved for it
    bool shown = false;    // its switch is on
};

inline QString logoText(const ImageView& view) {
    if (view.isHidden() || view.image().isNull()) return QStringLiteral("no logo");
    const QImage& image = view.image();
    return image.pixelColor(image.width() / 2, image.height() / 2).name();
}

inline QString expectedText(const TeamLogo& team) {
    return team.hasFile && team.shown ? team.colour.name() : QStringLiteral("no logo");
}

// Each side's logo is the logo of the team whose name is on that side.
inline void expectEachLogoBesideItsTeam(const ScoreboardBase& board, const TeamLogo& first, const TeamLogo& second) {
    const auto teamNamed = [&](const QString& name) -> const TeamLogo* {
        if (name == first.name) return &first;
        if (name == second.name) return &second;
        return nullptr;
    };
    for (const bool home : {true, false}) {
        SCOPED_TRACE(home ? "home side" : "away side");
        const QString name = (home ? board.homeLabel() : board.awayLabel()).text();
        const TeamLogo* team = teamNamed(name);
        ASSERT_TRUE(team) << name.toStdString();
        EXPECT_EQ(logoText(home ? board.homeTeamLogoImageView() : board.awayTeamLogoImageView()), expectedText(*team))
            << "beside " << name.toStdString();
    }
}

inline QImage solidLogo(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Which team logo files exist and which switches are on before the swaps.
struct LogoSetUp {
    const char* name;
    bool homeFile, awayFile;  // which team's logo files exist
    bool homeOn, awayOn;      // which switches are on
};

inline const LogoSetUp kLogoSetUps[] = {
    {"OnlyHomeFileBothOn", true, false, true, true},
    {"OnlyHomeFileAwayOff", true, false, true, false},
    {"OnlyAwayFileBothOn", false, true, true, true},
    {"BothFilesHomeOff", true, true, false, true},
};


// The two teams of a set-up: FALCONS at home and OTTERS away before any swap.
inline TeamLogo falconsOf(const LogoSetUp& s) { return {QStringLiteral("FALCONS"), QColor(230, 40, 200), s.homeFile, s.homeOn}; }
inline TeamLogo ottersOf(const LogoSetUp& s) { return {QStringLiteral("OTTERS"), QColor(40, 200, 230), s.awayFile, s.awayOn}; }

// Every logo style's files of the set-up, as the editor saved them before any swap.
inline void saveSetUpLogos(const ImageStore& images, const LogoSetUp& s) {
    for (const SBStyle style : kLogoStyles) {
        const QSize size = VDUtils::sizeForTeamLogos(style);
        if (s.homeFile) {
            ASSERT_TRUE(images.savePNGImageWithName(solidLogo(size, falconsOf(s).colour), VDUtils::teamLogo(style, true)));
        }
        if (s.awayFile) {
            ASSERT_TRUE(images.savePNGImageWithName(solidLogo(size, ottersOf(s).colour), VDUtils::teamLogo(style, false)));
        }
    }
}
