#include "capture/RecordingErrorText.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {
QString systemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}
}  // namespace

// The alert keeps the screen's message and adds what happened and what to do.
TEST(RecordingErrorText, NamesTheCauseAndTheRemedy) {
    const QString screenMessage =
        "Recording had to be stopped due to an error. Video will be saved to the Photos Library.";
    const QString alternateMode = "If this error occurs frequently try using the 'Alternate Recording Mode'";
    struct Case {
        const char* name;
        QString error;
        int64_t freeBytes;
        QString expected;  // a part of the message
        bool advisesAlternateMode;
    };
    const Case cases[] = {
        {"the writer found no space", "cannot write the movie: " + systemText(ENOSPC), 3'700'000,
         "The disk is full: 3 MB free. Free up space", false},
        {"the file may not grow", "cannot write the movie: " + systemText(EFBIG), 5'000'000'000,
         "The disk is full: 5000 MB free.", false},
        {"over the quota", "cannot finish the movie: " + systemText(EDQUOT), 2'000'000'000,
         "The disk is full: 2000 MB free.", false},
        {"space ran out whatever the writer said", "cannot write the movie: " + systemText(EIO), 300'000,
         "The disk is full: 0 MB free.", false},
        {"another failure", "cannot write the movie: " + systemText(EIO), 50'000'000'000,
         "Cause: Cannot write the movie: " + systemText(EIO) + ".", true},
        {"no reason given", "", 50'000'000'000, "Cause: The movie writer gave no reason.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = RecordingErrorText::message(c.error, c.freeBytes);
        EXPECT_TRUE(message.startsWith(screenMessage)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.expected)) << message.toStdString();
        EXPECT_EQ(message.contains(alternateMode), c.advisesAlternateMode) << message.toStdString();
    }
}
