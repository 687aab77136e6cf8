// Escape in the settings' own windows does what their way out does.
#include "settings_screen/AccountShareDialog.h"

#include "support/EscapeIsCancel.h"

#include <QLineEdit>

namespace {
// An account's QR code and link, the link's field holding the keyboard.
EscapeSubject accountQrCode() {
    LiveStreamAccount account("Club TV");
    account.type = 3;
    account.setStreamLink("rtmp://127.0.0.1:1935/live/");
    auto* dialog = new AccountShareDialog(account, {});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return closingWindow(dialog, "Done", dialog->findChild<QLineEdit*>("link"));
}

const std::vector<EscapeCase> kWindows = {
    {"AnAccountsQrCode", accountQrCode},
};

struct EscapeIsCancel : ::testing::TestWithParam<EscapeCase> {};
}  // namespace

TEST_P(EscapeIsCancel, AsItsCancelButton) { expectEscapeIsCancel(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Windows, EscapeIsCancel, ::testing::ValuesIn(kWindows), escapeCaseName);
