// Test entry: a QApplication (offscreen unless told otherwise) and a private VARDLO_HOME.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("VARDLO_HOME")) qputenv("VARDLO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Vardlo");
    QApplication::setApplicationName("vardlo-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
