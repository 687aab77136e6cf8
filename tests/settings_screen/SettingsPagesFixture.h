#pragma once
// The settings screen with its dialog's pages reached by name, for the tests
// of pages open while another writer changes the store.
#include "SettingsScreenFixture.h"

#include "settings_screen/SettingsDialog.h"

#include <QCoreApplication>
#include <QString>

struct SettingsPagesFixture : SettingsScreenFixture {
    using SettingsScreenFixture::SettingsScreenFixture;
    // Queued redraws and the store's notifications, counted in turns of the loop.
    static void settle() {
        for (int turn = 0; turn < 6; ++turn) QCoreApplication::processEvents();
    }
    SettingsDialog& dialog() { return *host->dialog(); }
    template <typename W>
    W* onPage(const QString& name) {
        settle();
        return dialog().page()->findChild<W*>(name);
    }
};
