// Registration's own tests run as the listener's logic runs without a window system: under a
// QCoreApplication, with no QApplication and no widget shown.
#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(RegistrationLogicTest, RunsWithoutAWindowSystem)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(QCoreApplication::instance()->inherits("QApplication"));
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
