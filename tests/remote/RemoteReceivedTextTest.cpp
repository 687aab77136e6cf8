#include "RemoteCodecPrinters.h"

#include "remote/RemoteMessageLimits.h"
#include "remote/RemoteParseError.h"
#include "remote/RemoteReceivedText.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList g_lines;
void capture(QtMsgType, const QMessageLogContext&, const QString& message) { g_lines << message; }

TEST(RemoteReceivedText, ReceivedBytesBecomeText) {
    struct Row {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const Row rows[] = {
        {"empty", QByteArray(), ""},
        {"plain", "6:Lions", "6:Lions"},
        {"zero-terminated", QByteArray("6:Lions\0", 8), "6:Lions"},
        {"a zero inside ends the text", QByteArray("6:Li\0ons", 8), "6:Li"},
        {"only a zero", QByteArray("\0", 1), ""},
        {"bytes after the zero are not read", QByteArray("6:ok\0\xff\xfe", 7), "6:ok"},
        {"UTF-8 letters", "6:Malm\xc3\xb6", QString::fromUtf8("6:Malmö")},
        {"four-byte characters", "6:\xf0\x9f\x87\xb8\xf0\x9f\x87\xaa", QString::fromUtf8("6:🇸🇪")},
        {"the largest code point", "9:\xf4\x8f\xbf\xbf", QString::fromUtf8("9:\U0010FFFF")},
        {"exactly 4 KiB", QByteArray(RemoteMessageLimits::kMaxReceivedBytes, 'x'),
         QString(RemoteMessageLimits::kMaxReceivedBytes, u'x')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<QString> text = RemoteReceivedText::decode(row.bytes);
        ASSERT_TRUE(text.ok()) << text.errorText().toStdString();
        EXPECT_EQ(text.value(), row.text);
    }
}

TEST(RemoteReceivedText, BytesThatAreNoTextAreDroppedWithALogLine) {
    struct Row {
        const char* name;
        QByteArray bytes;
        RemoteParseError error;
    };
    const Row rows[] = {
        {"a byte never in UTF-8", "6:\xff", RemoteParseError::NotUtf8},
        {"a lone continuation byte", "6:\x80", RemoteParseError::NotUtf8},
        {"an overlong slash", "6:\xc0\xaf", RemoteParseError::NotUtf8},
        {"an overlong three-byte form", "6:\xe0\x80\xaf", RemoteParseError::NotUtf8},
        {"an encoded surrogate", "6:\xed\xa0\x80", RemoteParseError::NotUtf8},
        {"above U+10FFFF", "6:\xf4\x90\x80\x80", RemoteParseError::NotUtf8},
        {"a sequence cut short", "6:\xe2\x82", RemoteParseError::NotUtf8},
        {"a sequence cut by the zero", QByteArray("6:\xe2\x82\0", 5), RemoteParseError::NotUtf8},
        {"Latin-1 text", "6:Malm\xf6", RemoteParseError::NotUtf8},
        {"more than 4 KiB", QByteArray(RemoteMessageLimits::kMaxReceivedBytes + 1, 'x'), RemoteParseError::TooLong},
        {"more than 4 KiB even when zero-terminated",
         QByteArray("6:x") + QByteArray(RemoteMessageLimits::kMaxReceivedBytes, '\0'), RemoteParseError::TooLong},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        const Result<QString> text = RemoteReceivedText::decode(row.bytes);
        qInstallMessageHandler(previous);
        ASSERT_FALSE(text.ok());
        EXPECT_EQ(text.errorCode(), int(row.error));
        ASSERT_EQ(g_lines.size(), 1);
        EXPECT_TRUE(g_lines[0].contains("dropped")) << g_lines[0].toStdString();
        EXPECT_TRUE(g_lines[0].contains(QString::number(row.bytes.size()))) << "says how many bytes";
    }
}

}  // namespace
