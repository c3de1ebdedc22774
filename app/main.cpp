/*
 * Runs the event loop between InitInstance and ExitInstance; failed initialisation returns 1.
 */
#include "app/KestrineApp.h"

int main(int argc, char** argv)
{
    CKestrineApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    const int exitCode = app.exec();
    return app.ExitInstance(exitCode);
}
