#include "platform/RememberedWindowSize.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {
struct WindowSizeFixture : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

int iterations() {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VARDLO_FUZZ_ITERATIONS", &ok);
    return ok && count > 0 ? count : 20000;
}
}  // namespace

TEST(RememberedWindowSizeParse, ReadsOnlyASaneWidthByHeight) {
    struct Case {
        const char* name;
        const char* stored;
        QSize size;  // invalid: refused
    };
    const Case cases[] = {
        {"a size", "900x640", {900, 640}},
        {"spaces around the numbers", " 900 x 640 ", {900, 640}},
        {"nothing", "", {}},
        {"one side", "900", {}},
        {"three sides", "1x2x3", {}},
        {"negative", "-900x640", {}},
        {"too small to use", "20x20", {}},
        {"absurdly large", "900000x640", {}},
        {"a number too long for int", "99999999999999999999x640", {}},
        {"text", "widexhigh", {}},
        {"a fraction", "900.5x640", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(RememberedWindowSize::parse(QString::fromLatin1(c.stored)), c.size) << c.name;
}

TEST(RememberedWindowSizeParse, RandomTextNeverGivesAnUnusableSize) {
    std::mt19937 random(43);
    const QString alphabet = QStringLiteral("0123456789x -+.eX\u00e9");
    for (int i = 0; i < iterations(); ++i) {
        QString text;
        const int length = std::uniform_int_distribution<int>(0, 14)(random);
        for (int k = 0; k < length; ++k)
            text += alphabet[std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(random)];
        const QSize size = RememberedWindowSize::parse(text);
        if (!size.isValid()) continue;
        ASSERT_GE(size.width(), 120) << text.toStdString();
        ASSERT_GE(size.height(), 120) << text.toStdString();
        ASSERT_LE(size.width(), 16384) << text.toStdString();
        ASSERT_LE(size.height(), 16384) << text.toStdString();
    }
}

TEST(RememberedWindowSizeFit, GrowsToTheContentAndStaysOnTheScreen) {
    const QRect screen(0, 0, 1366, 768);
    EXPECT_EQ(RememberedWindowSize::fitted({420, 300}, {380, 520}, screen), QSize(420, 520)) << "grown to show the content";
    EXPECT_EQ(RememberedWindowSize::fitted({3000, 2000}, {}, screen), QSize(1366, 768)) << "kept on the screen";
    EXPECT_EQ(RememberedWindowSize::fitted({500, 400}, {}, QRect()), QSize(500, 400)) << "no screen known";
}

TEST_F(WindowSizeFixture, AWindowOpensAtItsFallbackThenAtTheSizeTheUserGaveIt) {
    const QSize fallback = QSize(420, 300).boundedTo(screen().size());
    {
        QLabel window(QStringLiteral("editor"));
        RememberedWindowSize::attach(window, QStringLiteral("WindowSize-Test"), fallback, defaults);
        EXPECT_EQ(window.size(), fallback.expandedTo(window.sizeHint()).boundedTo(screen().size()));
        window.show();
        window.resize(QSize(500, 360).boundedTo(screen().size()));  // the user's size
        window.close();
    }
    EXPECT_EQ(RememberedWindowSize::parse(defaults.stringForKey(QStringLiteral("WindowSize-Test"))),
              QSize(500, 360).boundedTo(screen().size()));
    QLabel again(QStringLiteral("editor"));
    RememberedWindowSize::attach(again, QStringLiteral("WindowSize-Test"), fallback, defaults);
    EXPECT_EQ(again.size(), QSize(500, 360).boundedTo(screen().size()));
    QLabel other(QStringLiteral("other"));
    RememberedWindowSize::attach(other, QStringLiteral("WindowSize-Other"), fallback, defaults);
    EXPECT_EQ(other.size(), fallback.expandedTo(other.sizeHint()).boundedTo(screen().size())) << "one key per window";
}

TEST_F(WindowSizeFixture, ASizeBiggerThanTheScreenComesBackInsideIt) {
    defaults.setObject(QStringLiteral("WindowSize-Test"), QStringLiteral("16000x12000"));
    QLabel window(QStringLiteral("editor"));
    RememberedWindowSize::attach(window, QStringLiteral("WindowSize-Test"), {400, 300}, defaults);
    EXPECT_LE(window.width(), screen().width());
    EXPECT_LE(window.height(), screen().height());
}
