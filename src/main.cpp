#include "app/Application.h"
#include "app/Startup.h"
#include "model/Globals.h"

int main(int argc, char** argv)
{
    StrivelogApplication application(argc, argv);
    // Every shared variable has its initial value before any other code of the program runs.
    Globals::Reset();
    // Whatever the command line still holds after Qt took its own options are log files to open.
    return Startup::_Main(StrivelogApplication::arguments().mid(1));
}
