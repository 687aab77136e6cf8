#pragma once
// The board editor opened through its host beside a linked remote: TIGERS 12 at
// home in red, LIONS 3 away in blue. The remote's commands go through the camera
// screen's real handler to the same store; the pick lists live in the test's folder.
#include "RecordingEditorClient.h"
#include "app/ElidedText.h"
#include "app/ImageStore.h"
#include "editors/EditAttributesWidget.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/EditorsHost.h"
#include "editors/GameClockPanel.h"
#include "main_screen/RemoteCommandFixture.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

struct EditorBesideTheRemote : RemoteCommandFixture {
    recording_editor_client::RecordingClient client;
    ImageStore images = boardServices().images;
    UserDefaults lists{QDir(dir.path()).filePath("lists.json")};
    EditorsHost host{EditorsHost::Dependencies{sb, settings, center, images, scheduler, {}, &lists}};
    std::unique_ptr<GameClockPanel> panel;  // the game clock's panel over the board, once used

    ~EditorBesideTheRemote() override { delete host.editor(); }

    // One team as the store holds it after the editor's end, read afresh.
    struct Team {
        QString name, colour;
        int64_t score = 0, setScore = 0, matchScore = 0;
        bool operator==(const Team&) const = default;
    };
    friend void PrintTo(const Team& t, std::ostream* out) {
        *out << t.name.toStdString() << " " << t.colour.toStdString() << " " << t.score << "/" << t.setScore << "/"
             << t.matchScore;
    }

    EditScoreboardWidget& openEditor(SBStyle style) {
        sb.setStyle(style);
        sb.setHomeTeam(QStringLiteral("TIGERS"));
        sb.setAwayTeam(QStringLiteral("LIONS"));
        sb.setColorHomeTeam(QStringLiteral("Red"));
        sb.setColorAwayTeam(QStringLiteral("Blue"));
        sb.setHomeScore(12);
        sb.setAwayScore(3);
        sb.setHomeSetScore(4);
        sb.setAwaySetScore(1);
        sb.setHomeMatchScore(2);
        sb.setScoreType(QStringLiteral("FOULS"));  // the set scores count fouls
        sb.setAwayMatchScore(0);
        settings.setScoreboardIsVisible(true);
        launchWithBoard(style);
        host.openEditor(QRectF(10, 10, 200, 60), true, client);
        EditScoreboardWidget* editor = host.editor();
        EXPECT_NE(editor, nullptr);
        return *editor;
    }

    // The remote swaps the teams (its command 25); the windows take it up.
    void remoteSwaps() { remoteSends(QStringLiteral("25:0")); }
    void remoteSends(const QString& text) {
        command(text);
        QCoreApplication::processEvents();
    }

    // A tap on the board's left half: a point for the team shown there.
    void tapOnTheBoardsLeft() {
        const QRectF area = controller->boardArea();
        ASSERT_FALSE(area.isEmpty()) << "the board is on the picture";
        controller->handleSingleTap({area.left() + 1, area.center().y()});
        QCoreApplication::processEvents();
    }

    // The game clock panel's "+" for the home team's fouls (its set score).
    void panelAddsAHomeFoul() {
        if (!panel) {
            auto controller = std::make_unique<GameClockPanelController>(sb, center, scheduler);
            controller->setupScoreboard(board.get());
            panel = std::make_unique<GameClockPanel>(std::move(controller));
        }
        auto* plus = panel->findChild<QPushButton*>(QStringLiteral("homeIncrease"));
        ASSERT_NE(plus, nullptr);
        QTest::mouseClick(plus, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // A click on a list's row by its text, as the user picks in a picker.
    static void clickRow(QListWidget* list, const QString& text) {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text() != text) continue;
            list->scrollToItem(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
            return;
        }
        ADD_FAILURE() << "no row " << text.toStdString();
    }
    // The title over the picker open in "Team Names, Colors & More", in full.
    static QString title(const EditAttributesWidget& attributes) {
        const auto* label = attributes.findChild<QLabel*>(QStringLiteral("pickerTitle"));
        if (!label) return {};
        if (const auto* elided = qobject_cast<const ElidedLabel*>(label)) return elided->fullText();
        return label->text();
    }

    // A percentage typed as the open branding editor's opacity, then Return.
    static void typeBrandingOpacity(QWidget& branding, const QString& percent) {
        auto* opacity = branding.findChild<QLineEdit*>(QStringLiteral("opacity"));
        ASSERT_NE(opacity, nullptr);
        opacity->selectAll();
        QTest::keyClicks(opacity, percent);
        QTest::keyClick(opacity, Qt::Key_Return);
    }

    static QPushButton* button(QWidget& window, const QString& text) {
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }

    // Both teams as a restarted program reads them: {home, away}.
    std::pair<Team, Team> storedTeams() {
        SBStorage restarted(defaults, settings);
        const Team home{restarted.homeTeam(), restarted.colorHomeTeam(), restarted.homeScore(),
                        restarted.homeSetScore(), restarted.homeMatchScore()};
        const Team away{restarted.awayTeam(), restarted.colorAwayTeam(), restarted.awayScore(),
                        restarted.awaySetScore(), restarted.awayMatchScore()};
        return {home, away};
    }
};
