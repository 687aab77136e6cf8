#pragma once
#include "app/ImageStore.h"
#include "editors/EditScoreboardController.h"
#include "scoreboard/ScoreboardTestSupport.h"

#include <QDir>
#include <QStringList>
#include <memory>

// Records what the editor told its opener, in order.
class RecordingEditScoreboardDelegate : public EditScoreboardDelegate {
public:
    QStringList calls;
    void editScoreboardDidSelectDone(bool redraw, bool updateDisplay) override {
        calls << QStringLiteral("done(%1,%2)").arg(redraw ? "YES" : "NO", updateDisplay ? "YES" : "NO");
    }
    void editScoreboardStyleDidChange(SBStyle style) override {
        calls << QStringLiteral("style(%1)").arg(static_cast<int>(style));
    }
    void editScoreboardDidSelectCancel() override { calls << QStringLiteral("cancel"); }
};

// A board store in a temporary folder and an editor opened on it.
struct EditScoreboardWorld : BoardWorld {
    ImageStore images{QDir(dir.path()).filePath("Documents")};
    RecordingEditScoreboardDelegate delegate;
    std::unique_ptr<EditScoreboardController> editor;

    EditScoreboardController& open() {
        editor = std::make_unique<EditScoreboardController>(storage, settings, center, images, delegate);
        return *editor;
    }
};
