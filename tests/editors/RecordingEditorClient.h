/*
 * Records every BoardEditorClient callback as a string in calls, so tests compare whole sequences,
 * such as "done(1,1)" for a Done with both flags true, followed by "style".
 */
#pragma once
#include "main_screen/BoardControlsHost.h"

#include <QStringList>

namespace recording_editor_client {
// Logs the board editor's calls with their arguments.
struct RecordingClient final : BoardEditorClient {
    QStringList calls;
    void boardEditorDidSelectDone(bool redraw, bool updateDisplay) override {
        calls << QStringLiteral("done(%1,%2)").arg(redraw).arg(updateDisplay);
    }
    void boardEditorStyleDidChange() override { calls << QStringLiteral("style"); }
    void boardEditorDidSelectCancel() override { calls << QStringLiteral("cancel"); }
};
}  // namespace recording_editor_client
