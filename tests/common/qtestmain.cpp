// Entry point of every test executable: no window and no modal box may block a test run.
#include <gtest/gtest.h>

#include <platctl.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QUARN_HEADLESS", "1", 0);
    platctl::SetHeadless(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
