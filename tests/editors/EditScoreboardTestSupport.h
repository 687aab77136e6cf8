#pragma once
#include "app/ImageStore.h"
#include "app/Settings.h"
#include "editors/EditScoreboardController.h"
#include "platform/NotificationCenter.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "scoreboard/SBStorage.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

[[maybe_unused]] static inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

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
struct EditScoreboardWorld {
    QTemporaryDir dir;
    MemorySecretStore secrets;
    UserDefaults settingsDefaults{QDir(dir.path()).filePath("settings.json")};
    Settings settings{settingsDefaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    UserDefaults boardDefaults{QDir(dir.path()).filePath("board.json")};
    SBStorage storage{boardDefaults, settings};
    NotificationCenter center;
    ImageStore images{QDir(dir.path()).filePath("Documents")};
    RecordingEditScoreboardDelegate delegate;
    std::unique_ptr<EditScoreboardController> editor;

    EditScoreboardController& open() {
        editor = std::make_unique<EditScoreboardController>(storage, settings, center, images, delegate);
        return *editor;
    }
};
