#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Tests run without a display; the offscreen platform still gives real fonts and metrics.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
