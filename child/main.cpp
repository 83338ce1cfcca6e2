/*
 * Process entry point: hands the arguments to VMain and returns its status.
 */
#include "child/VMain.h"

int main(int argc, char** argv)
{
    return Pelqa::Child::VMain(argc, argv);
}
