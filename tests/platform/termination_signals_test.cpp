#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

TEST(TerminationSignals, TermReachesTheEventLoopInsteadOfEndingTheProcess)
{
    int calls = 0;
    {
        TerminationSignals handler([&] { ++calls; });
        ASSERT_TRUE(handler.IsInstalled());
        ::raise(SIGTERM);
        ::raise(SIGINT);
        QElapsedTimer waited;
        waited.start();
        while (calls == 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(calls, 1);  // both signals read in one go, or the second still pending
        QCoreApplication::processEvents();
        EXPECT_LE(calls, 2);
    }
    // Gone with the object: a second one can take the signals again.
    TerminationSignals again([] {});
    EXPECT_TRUE(again.IsInstalled());
}
